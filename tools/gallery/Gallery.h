#pragma once

#include "core/Result.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiPillStyle.h"
#include "core/design/NemiToastMessage.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <array>

namespace nemi {

class DesignContext;

// Draws the design system's controls offscreen, in the scheme and glass
// mode asked for, over the window background.
namespace gallery {

enum class PillState { normal, pressed, focused, disabled, loading, loadingDisabled };

inline constexpr std::array<PillState, 6> pillStates = {PillState::normal, PillState::pressed, PillState::focused,
    PillState::disabled, PillState::loading, PillState::loadingDisabled};
inline constexpr std::array<NemiGlassMode, 3> drawnModes = {NemiGlassMode::frosted, NemiGlassMode::opaque, NemiGlassMode::flat};

QString nameOf(PillState state);
QString nameOf(NemiGlassMode mode);
QString nameOf(ColorScheme scheme);
QString nameOf(NemiPillRole role);
QString nameOf(NemiPillSize size);

struct PillCell {
    NemiPillRole role = NemiPillRole::primary;
    NemiPillSize size = NemiPillSize::regular;
    PillState state = PillState::normal;
    ColorScheme scheme = ColorScheme::light;
    NemiGlassMode mode = NemiGlassMode::frosted;
    bool iconOnly = false;
    QString text = QStringLiteral("Continue");
    QString symbol = QStringLiteral("arrow.up");
};

// One control drawn on its own, with where its parts ended up in the image.
struct Rendered {
    QImage image;
    // The pill as drawn and the area that takes presses.
    QRectF pill;
    QRect hit;
};

// Every picture is drawn at one pixel per point on this background.
QColor backdrop(ColorScheme scheme);

Rendered renderPill(const DesignContext& design, const PillCell& cell);
Rendered renderToast(const DesignContext& design, const NemiToastMessage& message, ColorScheme scheme, NemiGlassMode mode);

// Sheets: every role, size and state of the pills in one scheme and mode;
// toasts; the indicators; every symbol; the text styles; the palette.
QImage pillSheet(const DesignContext& design, ColorScheme scheme, NemiGlassMode mode);
QImage toastSheet(const DesignContext& design, ColorScheme scheme, NemiGlassMode mode);
QImage indicatorSheet(const DesignContext& design, ColorScheme scheme);
QImage symbolSheet(const DesignContext& design, ColorScheme scheme);
QImage typeSheet(const DesignContext& design, ColorScheme scheme);
QImage paletteSheet(const DesignContext& design, ColorScheme scheme);

// Writes every sheet into the folder as PNG files; the names written, or
// what went wrong.
Result<QStringList> writeGallery(const DesignContext& design, const QString& folder);

} // namespace gallery

} // namespace nemi

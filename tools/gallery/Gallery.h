#pragma once

#include "core/Result.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiPillStyle.h"
#include "core/design/NemiCardStyle.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiFieldKind.h"
#include "core/design/NemiToastMessage.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace nemi {

class DesignContext;

// Draws the design system's controls offscreen, in the scheme and glass
// mode asked for, over the window background.
namespace gallery {

enum class PillState { normal, pressed, focused, disabled, loading, loadingDisabled };

inline constexpr std::array<PillState, 6> pillStates = {PillState::normal, PillState::pressed, PillState::focused,
    PillState::disabled, PillState::loading, PillState::loadingDisabled};
inline constexpr std::array<NemiGlassMode, 3> drawnModes = {NemiGlassMode::frosted, NemiGlassMode::opaque, NemiGlassMode::flat};

// Draws a sheet in each scheme and writes it into the folder as
// NAME-light.png and NAME-dark.png; the paths written.
Result<QStringList> writeSchemeSheets(
    const QString& folder, const QString& name, const std::function<QImage(ColorScheme)>& draw);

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
// toasts; the indicators; every symbol; the text styles; the palette; the
// mark's six faces at the sizes the app shows them.
QImage pillSheet(const DesignContext& design, ColorScheme scheme, NemiGlassMode mode);
QImage toastSheet(const DesignContext& design, ColorScheme scheme, NemiGlassMode mode);
QImage indicatorSheet(const DesignContext& design, ColorScheme scheme);
QImage symbolSheet(const DesignContext& design, ColorScheme scheme);
QImage typeSheet(const DesignContext& design, ColorScheme scheme);
QImage paletteSheet(const DesignContext& design, ColorScheme scheme);
QImage markSheet(const DesignContext& design, ColorScheme scheme);

// The states the rest of the kit is drawn in.
enum class ControlState { normal, hovered, pressed, focused, disabled };

inline constexpr std::array<ControlState, 5> controlStates = {ControlState::normal, ControlState::hovered,
    ControlState::pressed, ControlState::focused, ControlState::disabled};

QString nameOf(ControlState state);

struct FieldCell {
    NemiFieldKind kind = NemiFieldKind::text;
    Qt::Orientation axis = Qt::Horizontal;
    QString title = QStringLiteral("Name");
    std::optional<QString> prompt;
    QString symbol;
    QString text;
    bool focused = false;
    bool revealed = false;
    int width = 320;
    ColorScheme scheme = ColorScheme::light;
};

// Each control drawn on its own; pill is its visible shape (the track of a
// switch, the capsule of a row or a segmented control, the paper of a card)
// and hit the area that takes presses.
Rendered renderField(const DesignContext& design, const FieldCell& cell);
Rendered renderSwitch(const DesignContext& design, bool on, ControlState state, ColorScheme scheme);
Rendered renderSidebarRow(const DesignContext& design, bool selected, ControlState state, ColorScheme scheme);
Rendered renderCard(const DesignContext& design, NemiCardKind kind, bool selected, std::optional<NemiElevation> elevation,
    ColorScheme scheme);
// The first of three segments in the state; selection names a segment's value
// (0, 1 or 2), or none.
Rendered renderSegments(const DesignContext& design, QVariant selection, ControlState state, ColorScheme scheme);
Rendered renderChip(const DesignContext& design, const QString& title, std::optional<QString> symbol,
    const NemiChipStyle& style, bool button, ControlState state, ColorScheme scheme);

// The rest of the kit: fields; segments, switches and sidebar rows; chips,
// badges and the flow layout; cards, tiles and bubbles; the window background;
// empty states.
QImage fieldSheet(const DesignContext& design, ColorScheme scheme);
QImage controlSheet(const DesignContext& design, ColorScheme scheme);
QImage chipSheet(const DesignContext& design, ColorScheme scheme);
QImage surfaceSheet(const DesignContext& design, ColorScheme scheme);
QImage backgroundSheet(const DesignContext& design, ColorScheme scheme);
QImage emptyStateSheet(const DesignContext& design, ColorScheme scheme);

// Writes every sheet into the folder as PNG files; the names written, or
// what went wrong.
Result<QStringList> writeGallery(const DesignContext& design, const QString& folder);

} // namespace gallery

} // namespace nemi

#pragma once

#include "core/design/NemiPillStyle.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace nemi {

class SurfaceCache;

// Everything one pill button draws with, at one moment.
struct NemiPillDrawing {
    NemiPillButtonStyle style;
    NemiPillLook look;
    // Labelled pills show the text, after the symbol when there is one;
    // icon-only pills show the symbol alone.
    QString text;
    QString symbol;
    ColorScheme scheme = ColorScheme::light;
    NemiGlassMode glassMode = NemiGlassMode::frosted;
    bool increasedContrast = false;
    bool focused = false;
    double textScale = 1;
    // For the paw spinner of a busy pill.
    std::optional<double> time;
    // The press animation's scale of the whole pill.
    double scale = 1;
};

// The pill's own size when nothing stretches it.
QSizeF pillSize(const NemiPillDrawing& drawing);

// Draws the pill into its rectangle (without hit padding or shadow room).
void paintPill(QPainter& painter, const QRectF& pill, const NemiPillDrawing& drawing, SurfaceCache& surfaces);

} // namespace nemi

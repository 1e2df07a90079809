#include "ui/design/PillPainter.h"

#include "core/design/NemiGlass.h"
#include "ui/design/IndicatorPainter.h"
#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/StyledText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double symbolSpacing = 6;

StyledText labelText(const NemiPillDrawing& drawing)
{
    return StyledText(drawing.text, typeSetting(pillMetrics(drawing.style.size).labelStyle, std::nullopt, drawing.textScale));
}

// The symbol before a label is as tall as the label's face.
double leadingSymbolSize(const StyledText& text)
{
    return text.font().pixelSize();
}

QSizeF labelSize(const NemiPillDrawing& drawing)
{
    const StyledText text = labelText(drawing);
    QSizeF size = drawing.text.isEmpty() ? QSizeF(0, text.naturalSize().height()) : text.naturalSize();
    if (!drawing.symbol.isEmpty()) {
        const double glyph = leadingSymbolSize(text);
        size.setWidth(size.width() + glyph + (drawing.text.isEmpty() ? 0 : symbolSpacing));
        size.setHeight(std::max(size.height(), glyph));
    }
    return size;
}

void paintLabel(QPainter& painter, const QRectF& content, const NemiPillDrawing& drawing, const QColor& color)
{
    const NemiPillLook& look = drawing.look;
    StyledText text = labelText(drawing);
    const double glyph = drawing.symbol.isEmpty() ? 0 : leadingSymbolSize(text);
    const double lead = glyph > 0 ? glyph + (drawing.text.isEmpty() ? 0 : symbolSpacing) : 0;
    const double room = std::max(0.0, content.width() - lead);

    double textWidth = 0;
    if (look.wrapsLabel) {
        textWidth = std::min(room, text.wrappedSize(room).width());
    } else if (!drawing.text.isEmpty()) {
        text = text.fitted(room, look.minimumScaleFactor);
        textWidth = std::min(room, text.naturalSize().width());
    }
    const double total = lead + textWidth;
    double x = content.center().x() - total / 2;
    if (glyph > 0) {
        SymbolCatalog::paint(painter, drawing.symbol,
            QRectF(x, content.center().y() - glyph / 2, glyph, glyph), color);
        x += lead;
    }
    if (!drawing.text.isEmpty()) {
        text.draw(painter, QRectF(x, content.y(), textWidth, content.height()), color, Qt::AlignHCenter, look.wrapsLabel);
    }
}

} // namespace

QSizeF pillSize(const NemiPillDrawing& drawing)
{
    const NemiPillLook& look = drawing.look;
    if (drawing.style.isIconOnly) {
        return {look.iconSide, look.iconSide};
    }
    const QSizeF label = labelSize(drawing);
    return {std::ceil(label.width() + 2 * look.horizontalPadding),
        std::max(look.minHeight, std::ceil(label.height() + 2 * look.verticalPadding))};
}

namespace {

void paintLayers(QPainter& painter, const QRectF& pill, const NemiPillDrawing& drawing, SurfaceCache& surfaces)
{
    const NemiPillLook& look = drawing.look;
    const NemiPillShape shape{look.cornerCap, 0};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (drawing.scale != 1) {
        const QPointF centre = pill.center();
        painter.translate(centre);
        painter.scale(drawing.scale, drawing.scale);
        painter.translate(-centre);
    }

    if (look.bare) {
        if (look.bareFillOpacity > 0) {
            painter.fillPath(pillPath(shape, pill), toQColor(NemiPalette::brandText, drawing.scheme, look.bareFillOpacity));
        }
    } else {
        NemiSurfaceRequest request;
        request.mode = drawing.glassMode;
        request.tint = look.tint;
        request.elevation = look.elevation;
        request.scheme = drawing.scheme;
        request.increasedContrast = drawing.increasedContrast;
        request.height = pill.height();
        paintSurface(painter, pill, shape, surfaceRecipe(request), drawing.scheme, surfaces);
    }

    if (look.labelVisible) {
        const QColor color = toQColor(look.labelColor, drawing.scheme, look.labelOpacity);
        if (drawing.style.isIconOnly) {
            const QRectF glyph(pill.center().x() - look.glyphSize / 2, pill.center().y() - look.glyphSize / 2,
                look.glyphSize, look.glyphSize);
            SymbolCatalog::paint(painter, drawing.symbol, glyph, color);
        } else {
            paintLabel(painter,
                pill.adjusted(look.horizontalPadding, look.verticalPadding, -look.horizontalPadding, -look.verticalPadding),
                drawing, color);
        }
    }
    if (look.showsSpinner) {
        const double side = look.spinnerSize;
        paintPaw(painter, QRectF(pill.center().x() - side / 2, pill.center().y() - side / 2, side, side),
            toQColor(look.spinnerColor, drawing.scheme), drawing.time);
    }

    if (drawing.focused) {
        paintFocusRing(painter, pillPath(shape.inset(-2), pill), drawing.scheme);
    }
    painter.restore();
}

} // namespace

void paintPill(QPainter& painter, const QRectF& pill, const NemiPillDrawing& drawing, SurfaceCache& surfaces)
{
    std::optional<NemiElevationSpec> shadow;
    if (drawing.look.elevation) {
        shadow = elevationSpec(*drawing.look.elevation, drawing.scheme);
    }
    paintFaded(painter, pill.marginsAdded(surfaceOverdraw(shadow)).toAlignedRect(), drawing.look.opacity,
        [&](QPainter& layer) { paintLayers(layer, pill, drawing, surfaces); });
}

} // namespace nemi

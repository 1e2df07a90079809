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

    double textWidth = drawing.text.isEmpty() ? 0 : text.naturalSize().width();
    if (!look.wrapsLabel && textWidth > room && textWidth > 0) {
        // Shrinks to fit, down to the smallest scale, then ends in "…".
        text = text.scaled(std::max(look.minimumScaleFactor, room / textWidth));
        textWidth = std::min(room, text.naturalSize().width());
    }
    if (look.wrapsLabel) {
        textWidth = std::min(room, text.wrappedSize(room).width());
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
        QPen ring(toQColor(NemiPalette::focusRing, drawing.scheme), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        ring.setMiterLimit(10);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(pillPath(shape.inset(-2), pill));
    }
    painter.restore();
}

} // namespace

void paintPill(QPainter& painter, const QRectF& pill, const NemiPillDrawing& drawing, SurfaceCache& surfaces)
{
    const double opacity = drawing.look.opacity;
    if (opacity >= 1) {
        paintLayers(painter, pill, drawing, surfaces);
        return;
    }
    // A faded pill fades as one picture: its shadow must not show through its
    // fill any more than it does at full strength.
    std::optional<NemiElevationSpec> shadow;
    if (drawing.look.elevation) {
        shadow = elevationSpec(*drawing.look.elevation, drawing.scheme);
    }
    const QRect bounds = pill.marginsAdded(surfaceOverdraw(shadow)).toAlignedRect();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer((QSizeF(bounds.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.translate(-bounds.topLeft());
        paintLayers(inner, pill, drawing, surfaces);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(bounds.topLeft(), layer);
    painter.restore();
}

} // namespace nemi

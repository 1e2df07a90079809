#include "ui/home/ConversationRowStyle.h"

#include "core/design/NemiShapes.h"
#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"

#include <QPainter>
#include <QPen>

namespace nemi {

namespace {

constexpr NemiPillShape rowShape{ConversationRowStyle::cornerRadius, 0};

} // namespace

QPainterPath ConversationRowStyle::outline(const QRectF& pill)
{
    return pillPath(rowShape, pill);
}

QRectF ConversationRowStyle::ringRect(const QRectF& pill)
{
    return pill.adjusted(-1, -1, 1, 1);
}

void ConversationRowStyle::paint(QPainter& painter, const QRectF& pill, State state, ColorScheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = pillPath(rowShape, pill);
    if (state.selected) {
        painter.fillPath(outline, toQColor(NemiPalette::bgElevated, scheme));
        // Stroked inside the edge: the path is inset by half the line.
        const double half = outlineWidth / 2;
        painter.strokePath(pillPath(rowShape, pill.adjusted(half, half, -half, -half)),
            QPen(toQColor(NemiPalette::deepFill, scheme, 0.45), outlineWidth));
    } else if (state.hovered || state.pressed) {
        painter.fillPath(outline, toQColor(NemiPalette::bgSunken, scheme));
    }
    painter.restore();
    if (state.focused) {
        paintRing(painter, pill, scheme);
    }
}

void ConversationRowStyle::paintRing(QPainter& painter, const QRectF& pill, ColorScheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(pillPath(rowShape, ringRect(pill)), QPen(toQColor(NemiPalette::focusRing, scheme), ringWidth));
    painter.restore();
}

} // namespace nemi

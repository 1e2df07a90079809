#include "core/design/NemiCardStyle.h"

namespace nemi {

double cardCornerRadius(NemiCardKind kind)
{
    return kind == NemiCardKind::hero ? 32 : 24;
}

NemiPillShape cardShape(NemiCardKind kind)
{
    return {cardCornerRadius(kind), 0};
}

NemiTileMetrics tileMetrics(double side)
{
    return {side * 0.22, side * 0.45};
}

std::pair<QPointF, QPointF> tileGradientAxis(NemiGradient gradient)
{
    switch (gradient) {
    case NemiGradient::sunset:
    case NemiGradient::dawn:
        return {QPointF(0.15, 0), QPointF(0.85, 1)};
    case NemiGradient::selected:
    case NemiGradient::mintySky:
    case NemiGradient::peachFizz:
        return {QPointF(0, 0.5), QPointF(1, 0.5)};
    case NemiGradient::brandPill:
    case NemiGradient::deepPill:
    case NemiGradient::backgroundSoft:
    case NemiGradient::catStage:
        break;
    }
    return {QPointF(0.5, 0), QPointF(0.5, 1)};
}

NemiBubbleLook bubbleLook(NemiBubbleRole role)
{
    if (role == NemiBubbleRole::you) {
        return {NemiTextStyle::body, NemiFontWeight::semibold, NemiPalette::onDeepFill, NemiBubbleShape::Tail::bottomTrailing,
            NemiGradient::deepPill, NemiPalette::deepFill, false};
    }
    return {NemiTextStyle::body, std::nullopt, NemiPalette::ink, NemiBubbleShape::Tail::topLeading, std::nullopt,
        NemiPalette::bgElevated, true};
}

} // namespace nemi

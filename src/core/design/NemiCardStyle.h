#pragma once

#include "core/design/NemiGradient.h"
#include "core/design/NemiPalette.h"
#include "core/design/NemiShapes.h"
#include "core/design/NemiTextStyle.h"

#include <QPointF>

#include <optional>
#include <utility>

namespace nemi {

// The two sizes of card: a big hero card and a list row. The kind sets the
// corner radius of the paper, its selection border, its click area and its
// focus ring alike.
enum class NemiCardKind { hero, row };

double cardCornerRadius(NemiCardKind kind);
// The card's outline: continuous corners of the kind's radius.
NemiPillShape cardShape(NemiCardKind kind);

// How far a card button shrinks while held.
inline constexpr double cardPressedScale = 0.98;

// A square icon tile on a gradient.
struct NemiTileMetrics {
    double cornerRadius = 0;
    double symbolSize = 0;
};
NemiTileMetrics tileMetrics(double side);

// Where a tile's gradient runs, as unit points of its square (0, 0 top-left).
std::pair<QPointF, QPointF> tileGradientAxis(NemiGradient gradient);

// Who speaks in a chat bubble.
enum class NemiBubbleRole { nemi, you };

struct NemiBubbleLook {
    NemiTextStyle textStyle = NemiTextStyle::body;
    std::optional<NemiFontWeight> weight;
    NemiPalette textColor = NemiPalette::ink;
    NemiBubbleShape::Tail tail = NemiBubbleShape::Tail::topLeading;
    // The user's bubble is the deep gradient, top to bottom; Nemi's is paper.
    std::optional<NemiGradient> gradient;
    NemiPalette fill = NemiPalette::bgElevated;
    bool hairline = true;
};
NemiBubbleLook bubbleLook(NemiBubbleRole role);

// The room between a bubble's edge and its content.
inline constexpr double bubblePaddingX = 16;
inline constexpr double bubblePaddingY = 12;

} // namespace nemi

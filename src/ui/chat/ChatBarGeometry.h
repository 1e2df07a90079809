#pragma once

#include "core/design/ColorScheme.h"

#include <QMargins>
#include <QRegion>

class QPainterPath;
class QPoint;

namespace nemi {

class NemiPillButton;

// The chat bar's column inside the panel's clear margin, as wide as the
// bar; the notice, the card and the bar stack upward with this spacing.
inline constexpr int chatBarMargin = 48;
inline constexpr int chatBarWidth = 360;
inline constexpr int chatBarSpacing = 8;

// The pixels a shape covers, for the region the chat bar draws (what takes
// clicks and, without a compositor, what shows).
QRegion chatBarRegionOf(const QPainterPath& path);

// How far the bar's and the card's shadow reaches beyond them, rounded out.
QMargins chatBarShadowReach(ColorScheme scheme);

// Stands a pill button by its hit frame on the point, its shadow's room
// around it.
void chatBarPlaceButton(NemiPillButton& button, QPoint bottomRight);

} // namespace nemi

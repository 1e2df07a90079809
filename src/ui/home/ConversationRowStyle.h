#pragma once

#include "core/design/ColorScheme.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace nemi {

// The look of one chat row of the sidebar on its 28-point pill: the selected
// row raised with a deep outline, a sunken pill under the pointer or while
// held, and the focus ring just outside the pill while the row has the
// keyboard. The look changes at once, without easing.
struct ConversationRowStyle {
    static constexpr double cornerRadius = 28;
    static constexpr double paddingX = 12;
    static constexpr double paddingY = 8;
    static constexpr double minHeight = 44;
    static constexpr double outlineWidth = 1.5;
    static constexpr double ringWidth = 3;

    struct State {
        bool selected = false;
        bool hovered = false;
        bool pressed = false;
        bool focused = false;
    };

    // The row's 28-point pill.
    static QPainterPath outline(const QRectF& pill);
    // The ring's path: the pill grown by a point, stroked centred, so the
    // ring's outer edge lies 2.5 points outside the pill.
    static QRectF ringRect(const QRectF& pill);
    // Paints the background and, when focused, the ring, for a pill that
    // leaves room for the ring around it.
    static void paint(QPainter& painter, const QRectF& pill, State state, ColorScheme scheme);
    // The ring alone; the rename row draws it at all times.
    static void paintRing(QPainter& painter, const QRectF& pill, ColorScheme scheme);
};

} // namespace nemi

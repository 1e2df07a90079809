#pragma once

#include <QMargins>

class QScrollArea;
class QScrollBar;
class QWidget;

namespace nemi {

class DesignContext;

// Scroll areas that draw nothing of their own, so the window's backdrop or
// the card's paper shows through what they scroll. They are made
// transparent through the palette's refusal to fill, not a style sheet,
// which would restyle every field inside.
struct NemiScroll {
    NemiScroll() = delete;

    // A new area that scrolls the page up and down, the page as wide as the
    // area: no frame, no scroll bars, no fill of its own or of the page.
    static QScrollArea* around(QWidget* page, QWidget* parent = nullptr);
    // No frame and no fill on an area, for one that keeps its own bars and
    // sizing.
    static void clear(QScrollArea& area);
    // Shows a vertical bar thin, in the scheme's ink over nothing, and
    // follows the scheme when it turns; margins are the room it keeps from
    // the area's edges.
    static void followScheme(const DesignContext& design, QScrollBar& bar, const QMargins& margins);
};

} // namespace nemi

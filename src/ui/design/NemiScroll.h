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
    // area: no frame, no fill of its own or of the page, and the design's
    // thin bar over the page's right edge while the page is taller than the
    // area (`OverlayScrollBar`), so a person sees that more is below. A wheel's notch moves it a few lines. The keyboard
    // passes through it to the controls on the page.
    static QScrollArea* around(const DesignContext& design, QWidget* page, QWidget* parent = nullptr);
    // Keeps an area no taller than its page: in a column that gives it the
    // room first (its stretch fillsFirst, a stretch of 1 after what follows
    // it), what stands below it (the buttons that end a step) follows the
    // page while there is room and stays in sight, the page scrolling, when
    // there is not.
    static void fitToPage(QScrollArea& area);
    static constexpr int fillsFirst = 1000;
    // No frame and no fill on an area, for one that keeps its own bars and
    // sizing.
    static void clear(QScrollArea& area);
    // Shows a vertical bar thin, in the scheme's ink over nothing, and
    // follows the scheme when it turns; margins are the room it keeps from
    // the area's edges.
    static void followScheme(const DesignContext& design, QScrollBar& bar, const QMargins& margins);
    // What one step of a bar moves: a line of body text, so that a wheel's
    // notch (the desktop's lines a notch, three unless set) reads as lines
    // whatever the page's height.
    static int lineStep(const DesignContext& design);
    // The bar's margins of an area made by around().
    static constexpr QMargins barMargins{0, 2, 2, 2};
};

} // namespace nemi

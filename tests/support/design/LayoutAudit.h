#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

namespace nemi::test {

// What a person would find wrong in a window as it is laid out now, each
// fault one line naming the widget: two texts drawn over each other, a text
// narrower than its words that does not cut them with "…" (or cuts them to
// nothing), wrapped lines cut at the bottom, and a control cut off by the
// edges around it that no visible scroll bar brings into view. Hidden and
// fading-out widgets do not count. Texts are the design's texts, labels and
// pill buttons.
struct LayoutAudit {
    // Every fault of the window's texts and controls.
    static QStringList faults(QWidget& window);

    // The part of rect (in the widget's coordinates) that shows through every
    // widget around it, in the window's coordinates.
    static QRect shownPart(const QWidget& widget, const QRect& rect);
    // The fault, if any, of a control that should be in reach: it shows
    // whole, or the area it scrolls in shows a bar and scrolling brings it in
    // whole (the area is put back after). Empty when it is in reach.
    static QString outOfReach(QWidget& control);
    // The fault, if any, of a control that should show whole without
    // scrolling.
    static QString outOfView(const QWidget& control);
    // The same rect the checks take for a control: a pill's own shape, not
    // the room it keeps for shadows.
    static QRect drawnRect(const QWidget& control);
};

} // namespace nemi::test

#pragma once

#include <QMargins>
#include <QObject>

class QAbstractScrollArea;
class QScrollBar;

namespace nemi {

class DesignContext;

// A scroll area's vertical bar drawn over the right edge of what it scrolls
// instead of beside it. A bar beside the page narrows the page as it comes;
// a page whose height follows its width then grows, and may fit again once
// the bar goes, so the area would show and hide its bar in turn, each change
// undoing the one before, for as long as it is shown. Over the page, the bar
// changes nothing of what decided it: the page is as wide as the area,
// whether the bar shows or not.
//
// The area's own bar stays its model (its range, steps and value, which the
// area and its callers set and read) and is never shown; this one follows
// it and moves it, thin in the design's ink, shown while there is something
// to scroll. It takes the pointer only while it shows.
class OverlayScrollBar final : public QObject {
    Q_OBJECT

public:
    // Made for the area, which owns it; margins are the room the bar keeps
    // from the area's edges.
    OverlayScrollBar(const DesignContext& design, QAbstractScrollArea& area, const QMargins& margins);

    // The bar a person sees and moves over an area that has one.
    static QScrollBar* of(const QAbstractScrollArea& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the model's range, steps and value, and shows itself while
    // there is something to scroll.
    void follow();
    void place();

    QAbstractScrollArea& area_;
    QScrollBar& model_;
    QScrollBar* bar_;
};

} // namespace nemi

#pragma once

#include <QObject>

class QWidget;

namespace nemi {

// Focus rings are for the person who moves through a window with the
// keyboard. Qt marks a window once Tab, the arrows or a shortcut has moved
// its focus (Qt::WA_KeyboardFocusChange) but never takes the mark away, so
// after one Tab every later focus in the window would ring, even focus that
// moves by itself after a click: on to the next control when the focused one
// hides, to a sidebar row as a pane changes. Made once with the design, this
// takes the mark away at every mouse press in the window, and Tab brings it
// back. GUI thread; the application must exist first.
class FocusRings final : public QObject {
public:
    FocusRings();

    // Whether the control draws its focus ring now: it has the keyboard
    // focus and the keyboard moved the focus in its window since the last
    // click there.
    static bool shown(const QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nemi

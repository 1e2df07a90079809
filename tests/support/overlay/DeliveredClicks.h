#pragma once

#include <QEvent>
#include <QObject>
#include <QWindow>

namespace nemi::test {

// Counts the mouse releases the window system hands a window, before any
// widget in it takes or ignores them. Once a click's release is counted and
// the event loop has returned, the window has dealt with the whole click, so
// a test can then check what the click did not do without guessing a delay.
class DeliveredClicks final : public QObject {
public:
    explicit DeliveredClicks(QWindow* window) { window->installEventFilter(this); }

    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            ++releases;
        }
        return false;
    }
};

} // namespace nemi::test

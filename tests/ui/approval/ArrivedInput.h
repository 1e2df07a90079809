#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace nemi::test {

// Counts the key and button releases that reach the program's windows, so a
// test knows its input has arrived even when nothing comes of it, and the key
// presses: a press that closes the window it went to leaves its release to
// no window of the program's.
class ArrivedInput final : public QObject {
public:
    ArrivedInput() { QCoreApplication::instance()->installEventFilter(this); }
    ~ArrivedInput() override { QCoreApplication::instance()->removeEventFilter(this); }

    int keys = 0;
    int keyPresses = 0;
    int buttons = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType()) {
            keys += event->type() == QEvent::KeyRelease ? 1 : 0;
            keyPresses += event->type() == QEvent::KeyPress ? 1 : 0;
            buttons += event->type() == QEvent::MouseButtonRelease ? 1 : 0;
        }
        return false;
    }
};

} // namespace nemi::test

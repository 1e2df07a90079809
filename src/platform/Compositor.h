#pragma once

#include <QObject>

namespace nemi {

// Whether a compositing manager draws the desktop. With one, translucent
// windows blend with what lies below them; without one, their transparent
// pixels show as opaque black, so a window must be cut to what it draws.
// Compositors come and go while the program runs.
class Compositor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isRunning() const = 0;

Q_SIGNALS:
    // A compositing manager started (true) or stopped (false).
    void runningChanged(bool running);
};

} // namespace nemi

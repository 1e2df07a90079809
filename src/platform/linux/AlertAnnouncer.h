#pragma once

#include "platform/Announcer.h"

#include <memory>

class QWidget;

namespace nemi {

// Says a text the way the toasts are said: a small window of the program's
// own, out of sight, with the role of an alert and the text as its name,
// shows afresh for each text and posts an alert, which screen readers speak
// as it appears. Nothing is shown while no screen reader listens. GUI
// thread only; made once the application exists.
class AlertAnnouncer final : public Announcer {
public:
    AlertAnnouncer();
    ~AlertAnnouncer() override;

    void announce(const QString& text) override;

    // The window that carries the text; made on the first announcement.
    QWidget* alert() const { return alert_.get(); }

private:
    std::unique_ptr<QWidget> alert_;
};

} // namespace nemi

#pragma once

#include <QMetaObject>

#include <atomic>
#include <functional>
#include <memory>

namespace nemi {

class AppModel;

// The computer-use switch as computer use reads it from its own threads:
// the model's setting, copied into a flag on the GUI thread whenever it
// changes, and off once the model or the mirror is gone. Asking the model
// itself from there would mean waiting for the GUI thread, which may be
// waiting for that very thread. Made and destroyed on the GUI thread.
class ComputerSwitchMirror {
public:
    explicit ComputerSwitchMirror(AppModel& model);
    ComputerSwitchMirror(const ComputerSwitchMirror&) = delete;
    ComputerSwitchMirror& operator=(const ComputerSwitchMirror&) = delete;
    ~ComputerSwitchMirror();

    // Whether the switch is on, from any thread; it may outlive the mirror,
    // and then reads off.
    std::function<bool()> reader() const;

private:
    const std::shared_ptr<std::atomic<bool>> on_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection gone_;
};

} // namespace nemi

#pragma once

#include "platform/WorkspaceSwitches.h"

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <optional>

typedef struct _XDisplay Display;

namespace nemi {

// Workspace switches as the window manager announces them: a new value of
// _NET_CURRENT_DESKTOP on the root window, read as property events on a
// connection of its own. Without a window manager that keeps it nothing is
// ever switched.
class X11WorkspaceSwitches final : public WorkspaceSwitches {
public:
    // Nothing when the program does not run on X11.
    static std::unique_ptr<X11WorkspaceSwitches> open();

    X11WorkspaceSwitches(const X11WorkspaceSwitches&) = delete;
    X11WorkspaceSwitches& operator=(const X11WorkspaceSwitches&) = delete;
    ~X11WorkspaceSwitches() override;

private:
    X11WorkspaceSwitches(Display* display, unsigned long root, unsigned long property);
    std::optional<std::uint32_t> current() const;
    void drain();

    Display* display_;
    unsigned long root_;
    unsigned long property_;
    std::optional<std::uint32_t> current_;
    QSocketNotifier notifier_;
};

} // namespace nemi

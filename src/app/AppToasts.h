#pragma once

#include "app/ToastCenterPort.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/design/NemiToastPresenter.h"

#include <functional>

namespace nemi {

class Compositor;
class DesignContext;
class Timers;

// The program's toasts: the model's, which a window shows with a host of
// its own (the center, and the port the model speaks to), and those over
// the desktop, such as a card's time-out, near the pointer and drawn whole
// only under a compositor. GUI thread.
class AppToasts {
public:
    struct Parts {
        Timers& timers;
        const DesignContext& design;
        // Whether a screen reader runs, which says each toast once.
        std::function<bool()> screenReaderRunning;
        // None: never one.
        const Compositor* compositor;
    };

    // Everything given outlives it.
    explicit AppToasts(Parts parts);
    AppToasts(const AppToasts&) = delete;
    AppToasts& operator=(const AppToasts&) = delete;

    NemiToastCenter& center() { return center_; }
    ToastCenterPort& port() { return port_; }
    NemiToastPresenter& floating() { return floating_; }

private:
    NemiToastCenter center_;
    ToastCenterPort port_{center_};
    NemiToastPresenter floating_;
};

} // namespace nemi

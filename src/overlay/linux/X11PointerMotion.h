#pragma once

#include "overlay/PointerMotion.h"

#include <QSocketNotifier>

#include <memory>

typedef struct _XDisplay Display;

namespace nemi {

// Pointer motion from XInput 2 raw events on the root window, which arrive
// for every move, even while another program holds a pointer grab. It reads
// them on a connection of its own, so Qt's event handling never sees them.
class X11PointerMotion final : public PointerMotion {
public:
    // Nothing when the program is not on X11 or the server lacks XInput 2.1.
    static std::unique_ptr<X11PointerMotion> open();

    X11PointerMotion(const X11PointerMotion&) = delete;
    X11PointerMotion& operator=(const X11PointerMotion&) = delete;
    ~X11PointerMotion() override;

    void setOnMotion(std::function<void()> onMotion) override;

private:
    X11PointerMotion(Display* display, int opcode);
    void drain();

    Display* display_;
    int opcode_;
    QSocketNotifier notifier_;
    std::function<void()> onMotion_;
};

} // namespace nemi

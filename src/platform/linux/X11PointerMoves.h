#pragma once

#include "platform/PointerMoves.h"
#include "platform/SyntheticEvents.h"
#include "platform/linux/XTestWatch.h"

#include <QSocketNotifier>

#include <memory>

typedef struct _XDisplay Display;

namespace nemi {

// Pointer motion from XInput 2 raw events on the root window, read on a
// connection of its own, each with the slave device it came from. A motion
// counts as a person's as X11InputOrigin judges a press: its device is
// known, XTest sends through none of its devices, and this program's
// synthetic input was not in flight. The events are asked of the server
// only while a handler is set: every move of a person's mouse would
// otherwise wake the program, whether or not anything listens.
class X11PointerMoves final : public PointerMoves {
public:
    // marker: the program's one source of synthetic input, which outlives
    // this. Nothing off X11 or without XInput 2.1.
    static std::unique_ptr<X11PointerMoves> open(const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch);

    X11PointerMoves(const X11PointerMoves&) = delete;
    X11PointerMoves& operator=(const X11PointerMoves&) = delete;
    ~X11PointerMoves() override;

    void setOnMove(std::function<void(QPoint global, bool synthetic)> onMove) override;

private:
    X11PointerMoves(Display* display, int opcode, const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch);
    void drain();

    Display* display_;
    int opcode_;
    const SyntheticEvents& marker_;
    std::unique_ptr<XTestWatch> watch_;
    QSocketNotifier notifier_;
    std::function<void(QPoint global, bool synthetic)> onMove_;
};

} // namespace nemi

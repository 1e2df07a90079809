#include "platform/linux/X11PointerMoves.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Input.h"
#include "platform/linux/X11InputOrigin.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace nemi {

std::unique_ptr<X11PointerMoves> X11PointerMoves::open(const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch)
{
    const Result<x11::RawEvents> events = x11::openRawEvents(XI_RawMotion, false);
    if (!events) {
        qCWarning(platformLog).noquote() << "Nemi's computer-use HUD stays click-through:" << events.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11PointerMoves>(
        new X11PointerMoves(events->display, events->opcode, marker, std::move(watch)));
}

X11PointerMoves::X11PointerMoves(
    Display* display, int opcode, const SyntheticEvents& marker, std::unique_ptr<XTestWatch> watch)
    : display_(display)
    , opcode_(opcode)
    , marker_(marker)
    , watch_(std::move(watch))
    , notifier_(ConnectionNumber(display), QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { drain(); });
}

X11PointerMoves::~X11PointerMoves()
{
    notifier_.setEnabled(false);
    XCloseDisplay(display_);
}

void X11PointerMoves::setOnMove(std::function<void(QPoint global, bool synthetic)> onMove)
{
    if (static_cast<bool>(onMove) != static_cast<bool>(onMove_)) {
        x11::selectRawEvents(display_, XI_RawMotion, static_cast<bool>(onMove));
    }
    onMove_ = std::move(onMove);
}

void X11PointerMoves::drain()
{
    bool moved = false;
    bool synthetic = false;
    const bool watched = watch_ && watch_->catchUp();
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ || cookie.evtype != XI_RawMotion
            || !XGetEventData(display_, &cookie)) {
            continue;
        }
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        X11InputOrigin::Facts facts{
            .deviceAndSource = std::pair(raw->deviceid, raw->sourceid),
            .watched = watched,
            .markerUp = marker_.inFlight(),
        };
        if (watched) {
            facts.xtestDevice = watch_->isXTestDevice(raw->deviceid) || watch_->isXTestDevice(raw->sourceid);
        }
        synthetic = synthetic || X11InputOrigin::judge(facts) != InputOrigin::Source::person;
        moved = true;
        XFreeEventData(display_, &cookie);
    }
    if (!moved || !onMove_) {
        return;
    }
    // Raw events carry no place: the pointer has not gone far since.
    if (const std::optional<x11::PointerState> pointer = x11::queryPointer(display_)) {
        onMove_(QPoint(pointer->x, pointer->y), synthetic);
    }
}

} // namespace nemi

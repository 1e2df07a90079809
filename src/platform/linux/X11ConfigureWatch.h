#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <optional>

namespace nemi {

// Hears the X server tell that one of this program's windows was moved,
// resized or restacked by someone else (a window manager, another program
// configuring it). Qt makes widget events of changes of geometry only, and
// only of those its own requests did not make already; a change of stacking
// it tells nobody. The server reports each change as a ConfigureNotify of
// the window, and a request that changes nothing not at all.
//
// The window's own changes are told apart by when the server made them:
// after each, the owner says so (madeOwnChange), which puts a marker
// request on Qt's connection behind it; what the server reports before it
// handled the marker is the window's own doing, whatever comes after is
// another's. (Another program's change the server made between the two is
// taken for the window's own: it came within the moment the owner started
// over for its own change anyway.) Nothing comes off X11. GUI thread only.
class X11ConfigureWatch final : public QAbstractNativeEventFilter {
public:
    X11ConfigureWatch(unsigned long window, std::function<void()> changedByAnother);
    X11ConfigureWatch(const X11ConfigureWatch&) = delete;
    X11ConfigureWatch& operator=(const X11ConfigureWatch&) = delete;
    ~X11ConfigureWatch() override;

    // The window was just moved, resized, shown or raised by this program.
    void madeOwnChange();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    unsigned long window_;
    std::function<void()> changedByAnother_;
    // The marker after this program's last change of the window, by its
    // request number on Qt's connection.
    std::optional<std::uint32_t> ownUntil_;
};

} // namespace nemi

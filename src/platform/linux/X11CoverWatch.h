#pragma once

#include <QRect>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>


namespace nemi {

// Watches whether another program's window lies over a part of one of this
// program's unmanaged windows (a card's Approve), and tells when one that lay
// there goes: unmapped, destroyed, moved or resized off it, lowered below,
// or the part moved from under it. A window lies over the part when it is
// mapped, stacked above this one among the root's children and its bounds
// (border included) meet the part: what it draws there, or whether it takes
// clicks (a window with an empty input region passes them through), is not
// asked. This program's own windows (made on Qt's connection: the cat's
// overlay, toasts, other cards) never count. Under a compositor the
// compositor's overlay window is not among the root's children, and the
// stacking it paints is the server's.
//
// The root's children are read once as it opens, then kept from the events
// the server sends for them (SubstructureNotify on the root, on a connection
// of its own so Qt's selection stays as Qt made it): one pass over the list
// per event, no request. covered() reads them again, which also brings in
// every event the server made before it: a window that went just before a
// click is told of before the click is judged. GUI thread only.
class X11CoverWatch final : public QObject {
public:
    // The longest a reading waits for the server (one client may have
    // grabbed it); a reading it cuts short counts as covered.
    static constexpr double serverWait = 0.2;

    // window: this program's, a child of the root. Nothing when the program
    // does not run on X11 or the server cannot be reached.
    static std::unique_ptr<X11CoverWatch> open(unsigned long window, std::function<void()> uncovered);

    X11CoverWatch(const X11CoverWatch&) = delete;
    X11CoverWatch& operator=(const X11CoverWatch&) = delete;
    ~X11CoverWatch() override;

    // The part watched, in the window's own pixels.
    void setArea(QRect area);
    // Whether another program's window lies over the part now, read from the
    // server; true when it does not answer in time.
    bool covered();

private:
    // One of the root's children, bottom to top.
    struct Top {
        std::uint32_t id = 0;
        // In root pixels, border included.
        QRect bounds;
        bool mapped = false;
        bool ours = false;
    };

    X11CoverWatch(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window,
        std::optional<std::uint32_t> qtBase, std::uint32_t resourceMask, std::function<void()> uncovered);
    // Reads the root's children; nothing when the server did not answer in
    // time. The sequence of the reading's first request is kept: events
    // made before it are already in it.
    std::optional<std::vector<Top>> read(unsigned int& sequence);
    void drain();
    // Takes one event into the kept stack.
    void take(const xcb_generic_event_t& event);
    // The other programs' windows over the part in the kept stack.
    std::vector<std::uint32_t> covering() const;
    // Tells when a window that lay over the part lies there no more.
    void judge();
    bool isOurs(std::uint32_t id) const;

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint32_t window_;
    std::optional<std::uint32_t> qtBase_;
    std::uint32_t resourceMask_;
    std::function<void()> uncovered_;
    QRect area_;
    std::vector<Top> stack_;
    std::vector<std::uint32_t> covering_;
    QSocketNotifier notifier_;
};

} // namespace nemi

#pragma once

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

struct xcb_connection_t;
struct xcb_query_tree_reply_t;

namespace nemi {

// Keeps the program's own windows above every application's window. They
// are made outside the window manager's care (override-redirect): a manager
// that framed them would give the frame a full input region over the cat's
// screen-sized window, take the focus on a click and list them in its task
// bars. Unmanaged windows stay where they were stacked, though, so when a
// manager raises or maps a window of its own, ours are raised again, the
// screen-covering overlay first and the panels above it. Other programs'
// unmanaged windows (menus, tool tips) are left above ours.
//
// Stacking changes arrive as root events on a connection of its own, so
// Qt's selection on the root window is left as Qt made it; errors for a
// window gone meanwhile end there too. The stack is read without waiting:
// its reply is taken when it comes, however late (a server that another
// client grabbed answers only after), and the GUI thread never waits on it.
class X11TopStacking final : public QObject {
public:
    // Nothing when the program does not run on X11.
    static std::unique_ptr<X11TopStacking> open();

    X11TopStacking(const X11TopStacking&) = delete;
    X11TopStacking& operator=(const X11TopStacking&) = delete;
    ~X11TopStacking() override;

private:
    X11TopStacking(xcb_connection_t* connection, std::uint32_t root);
    void drain();
    // Asks for the root's children; once more after the reply when asked
    // again while one was on its way.
    void askForStack();
    // Takes the stack's reply if it has come; whether it had.
    bool takeStack();
    // Raises ours when a managed window lies above one of them or ours are
    // out of their order; a window moved or resized changes neither.
    void restackIfCovered(const xcb_query_tree_reply_t& tree);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    // Other programs' unmanaged windows made or shown since this started
    // (menus, tool tips), which may stay above ours.
    std::unordered_set<std::uint32_t> unmanaged_;
    // The sequence number of the stack's request while its reply is awaited.
    std::optional<unsigned int> stackAsked_;
    bool askAgain_ = false;
    QSocketNotifier notifier_;
};

} // namespace nemi

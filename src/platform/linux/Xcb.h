#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The pieces every reader of the X server over a connection of its own
// shares. XCB rather than Xlib: errors come back with each reply instead of
// through Xlib's process-wide handler.
namespace nemi::xcb {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A reply, or nothing when the request failed (the window is gone). The error
// is taken here so it never piles up in the connection's event queue.
template <typename T, typename Cookie>
Reply<T> reply(xcb_connection_t* connection, Cookie cookie,
    T* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**))
{
    xcb_generic_error_t* error = nullptr;
    Reply<T> result(read(connection, cookie, &error));
    std::free(error);
    return result;
}

// Waits for the reply of a request until the deadline, watching the
// connection's socket, so a server that stops answering (one client grabbed
// it) cannot hold the caller. Nothing when the request failed, the
// connection broke or the time ran out; on time-out the late reply is
// discarded and `timedOut` is set.
using Deadline = std::chrono::steady_clock::time_point;
void* waitForReply(xcb_connection_t* connection, unsigned int sequence, Deadline deadline, bool& timedOut);

template <typename T, typename Cookie>
Reply<T> replyBy(xcb_connection_t* connection, Cookie cookie, Deadline deadline, bool& timedOut)
{
    return Reply<T>(static_cast<T*>(waitForReply(connection, cookie.sequence, deadline, timedOut)));
}

// Waits until the server has handled a request that has no reply, until the
// deadline; whether it took it without an error. False too when the time ran
// out (`timedOut` is set) or the connection broke.
bool checkBy(xcb_connection_t* connection, xcb_void_cookie_t cookie, Deadline deadline, bool& timedOut);

// The deadline that many seconds from now.
Deadline deadlineIn(double seconds);

// The replies of one reading, waited for against one deadline: once it has
// passed, every later reply is given up at once, so a server that stops
// answering holds the whole reading no longer than that.
class Replies {
public:
    Replies(xcb_connection_t* connection, Deadline deadline)
        : connection_(connection)
        , deadline_(deadline)
    {
    }

    template <typename T, typename Cookie>
    Reply<T> get(Cookie cookie)
    {
        return replyBy<T>(connection_, cookie, deadline_, late_);
    }
    // Whether a checked request without a reply was taken without an error.
    bool check(xcb_void_cookie_t cookie) { return checkBy(connection_, cookie, deadline_, late_); }
    // Whether the server let the deadline pass.
    bool late() const { return late_; }

private:
    xcb_connection_t* connection_;
    Deadline deadline_;
    bool late_ = false;
};

// The 32-bit values of a property of the type asked for; empty when it is
// missing or of another kind.
std::vector<std::uint32_t> values(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, xcb_atom_t type);
std::vector<std::uint32_t> values(const xcb_get_property_reply_t* got, xcb_atom_t type);

// The application a window's WM_CLASS names (its class name, else its
// instance name); empty when it has none.
QString windowClass(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);
QString windowClass(const xcb_get_property_reply_t* got);

// The process behind a window, as the server knows it from the window's
// connection (the X-Resource extension's client ids, 1.2 or later): what
// names a window's app when the window does not carry _NET_WM_PID.
// Whether the server answers such questions, asked once per connection
// (before any other request is left waiting for its reply).
bool answersClientPIDs(xcb_connection_t* connection);
// Asks for the process that made the window's connection; the question is
// sent with the others of a reading and its reply read with clientPID.
xcb_res_query_client_ids_cookie_t askClientPID(xcb_connection_t* connection, xcb_window_t window);
// The process in the reply; none for a client on another machine, whose
// process the server does not know, or a window gone.
std::optional<std::int32_t> clientPID(Replies& replies, xcb_res_query_client_ids_cookie_t cookie);

// The atoms of the names, asked together; XCB_NONE for one the server did
// not give.
std::vector<xcb_atom_t> intern(xcb_connection_t* connection, std::span<const char* const> names);

// The atom of a name, made when the server has none yet; XCB_NONE when the
// request failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

// Asks for the XInput 2 events of the mask (XCB_INPUT_XI_EVENT_MASK_...) of
// a device, or of a set of them (XCB_INPUT_DEVICE_ALL...), on a window; no
// mask stops them. The connection must have said it speaks XInput 2.
void selectInputEvents(xcb_connection_t* connection, std::uint32_t window, std::uint16_t device, std::uint32_t mask);

// A new connection and the root window of its screen; why not, naming the
// display, when the server cannot be reached. The caller disconnects.
struct Connection {
    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr;
};
Result<Connection> connect(const QByteArray& displayName);

// A new connection as above, with the atoms of the names in their order;
// why not when the server cannot be reached or did not give every atom.
struct NamedConnection {
    Connection opened;
    std::vector<xcb_atom_t> atoms;
};
Result<NamedConnection> connect(const QByteArray& displayName, std::span<const char* const> atomNames);

// The display as a log line names it: its name, or the one $DISPLAY gives.
QString displayLabel(const QByteArray& displayName);

} // namespace nemi::xcb

#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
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

// The 32-bit values of a property of the type asked for; empty when it is
// missing or of another kind.
std::vector<std::uint32_t> values(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, xcb_atom_t type);

// A new connection and the root window of its screen; nothing when the
// server cannot be reached. The caller disconnects.
struct Connection {
    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr;
};
std::optional<Connection> connect(const QByteArray& displayName);

} // namespace nemi::xcb

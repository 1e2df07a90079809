#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace nemi::x11 {

// An XCB connection of its own and the root window of the screen its display
// name picks.
struct XcbScreen {
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
};

// The default display when the name is empty. Nothing when the server cannot
// be reached or has no such screen; the caller ends the connection with
// xcb_disconnect.
std::optional<XcbScreen> connectToScreen(const QByteArray& displayName);

} // namespace nemi::x11

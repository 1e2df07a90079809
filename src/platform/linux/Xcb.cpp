#include "platform/linux/Xcb.h"

#include <algorithm>

namespace nemi::xcb {

std::vector<std::uint32_t> values(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    const auto got = reply(connection, cookie, &xcb_get_property_reply);
    if (!got || got->type != type || got->format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(got.get()));
    const int length = xcb_get_property_value_length(got.get()) / 4;
    return {data, data + std::max(length, 0)};
}

std::optional<Connection> connect(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection
        = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return Connection{connection, screens.data};
}

} // namespace nemi::xcb

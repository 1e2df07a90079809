#include "platform/linux/Xcb.h"

#include <QList>

#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <poll.h>

namespace nemi::xcb {

void selectInputEvents(xcb_connection_t* connection, std::uint32_t window, std::uint16_t device, std::uint32_t mask)
{
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{};
    select.head.deviceid = device;
    select.head.mask_len = 1;
    select.mask = mask;
    xcb_input_xi_select_events(connection, window, 1, &select.head);
}

std::vector<std::uint32_t> values(xcb_connection_t* connection, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    return values(reply(connection, cookie, &xcb_get_property_reply).get(), type);
}

std::vector<std::uint32_t> values(const xcb_get_property_reply_t* got, xcb_atom_t type)
{
    if (!got || got->type != type || got->format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(got));
    const int length = xcb_get_property_value_length(got) / 4;
    return {data, data + std::max(length, 0)};
}

void* waitForReply(xcb_connection_t* connection, unsigned int sequence, Deadline deadline, bool& timedOut)
{
    xcb_flush(connection);
    for (;;) {
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &answer, &error) != 0) {
            std::free(error);
            return answer;
        }
        if (xcb_connection_has_error(connection)) {
            return nullptr;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            xcb_discard_reply(connection, sequence);
            timedOut = true;
            return nullptr;
        }
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()));
    }
}

bool checkBy(xcb_connection_t* connection, xcb_void_cookie_t cookie, Deadline deadline, bool& timedOut)
{
    // The server answers in order: once a request sent after this one has
    // its reply, this one's error, if it had one, has come too, and the
    // check below finds it without waiting.
    if (!replyBy<xcb_get_input_focus_reply_t>(connection, xcb_get_input_focus(connection), deadline, timedOut)) {
        xcb_discard_reply(connection, cookie.sequence);
        return false;
    }
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

bool answersClientPIDs(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present) {
        return false;
    }
    // Client ids came with X-Resource 1.2.
    const auto version = reply(connection, xcb_res_query_version(connection, 1, 2), &xcb_res_query_version_reply);
    return version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
}

xcb_res_query_client_ids_cookie_t askClientPID(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(connection, 1, &spec);
}

std::optional<std::int32_t> clientPID(Replies& replies, xcb_res_query_client_ids_cookie_t cookie)
{
    const auto ids = replies.get<xcb_res_query_client_ids_reply_t>(cookie);
    if (!ids) {
        return std::nullopt;
    }
    for (auto id = xcb_res_query_client_ids_ids_iterator(ids.get()); id.rem > 0; xcb_res_client_id_value_next(&id)) {
        if ((id.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0
            || xcb_res_client_id_value_value_length(id.data) < 1) {
            continue;
        }
        const std::uint32_t pid = *xcb_res_client_id_value_value(id.data);
        if (pid > 0 && pid <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(pid);
        }
    }
    return std::nullopt;
}

Deadline deadlineIn(double seconds)
{
    return std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(std::max(seconds, 0.0)));
}

// WM_CLASS holds the instance name and the class name, each ending in a NUL;
// the class names the application.
QString windowClass(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    return windowClass(reply(connection, cookie, &xcb_get_property_reply).get());
}

QString windowClass(const xcb_get_property_reply_t* got)
{
    if (!got || got->type != XCB_ATOM_STRING || got->format != 8) {
        return {};
    }
    const auto* data = static_cast<const char*>(xcb_get_property_value(got));
    const QByteArray text(data, std::max(xcb_get_property_value_length(got), 0));
    const QList<QByteArray> names = text.split('\0');
    const QByteArray name = names.size() > 1 && !names[1].isEmpty() ? names[1] : names.value(0);
    // ICCCM strings are Latin-1.
    return QString::fromLatin1(name);
}

std::vector<xcb_atom_t> intern(xcb_connection_t* connection, std::span<const char* const> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names) {
        cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    }
    std::vector<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const auto interned = reply(connection, cookie, &xcb_intern_atom_reply);
        atoms.push_back(interned ? interned->atom : XCB_NONE);
    }
    return atoms;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    return intern(connection, std::span(&name, 1)).front();
}

QString displayLabel(const QByteArray& displayName)
{
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    return QStringLiteral("the display \"%1\"").arg(QString::fromLocal8Bit(name));
}

namespace {

// What xcb's error code of a broken connection means.
QString connectionFault(int code)
{
    switch (code) {
    case XCB_CONN_ERROR:
        return QStringLiteral("can't be reached");
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return QStringLiteral("lacks an extension the connection needs");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return QStringLiteral("can't be connected to: out of memory");
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("is not a display name");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("has no such screen");
    default:
        return QStringLiteral("closed the connection (xcb error %1)").arg(code);
    }
}

} // namespace

Result<Connection> connect(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection
        = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (const int fault = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return failure(displayLabel(displayName) + u' ' + connectionFault(fault));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return failure(displayLabel(displayName) + u' ' + connectionFault(XCB_CONN_CLOSED_INVALID_SCREEN));
    }
    return Connection{connection, screens.data};
}

Result<NamedConnection> connect(const QByteArray& displayName, std::span<const char* const> atomNames)
{
    const Result<Connection> opened = connect(displayName);
    NEMI_TRY(opened);
    std::vector<xcb_atom_t> atoms = intern(opened->connection, atomNames);
    if (std::ranges::find(atoms, xcb_atom_t{XCB_NONE}) != atoms.end()) {
        xcb_disconnect(opened->connection);
        return failure(displayLabel(displayName) + QStringLiteral(" did not name its atoms"));
    }
    return NamedConnection{*opened, std::move(atoms)};
}

} // namespace nemi::xcb

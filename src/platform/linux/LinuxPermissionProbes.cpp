#include "platform/linux/LinuxPermissionProbes.h"

#include "platform/linux/AtSpiStatusWatch.h"
#include "platform/linux/Xcb.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace nemi {

namespace {

// A bus that does not answer soon counts as no bus: the permission centre
// may be asked on the GUI thread.
constexpr int busTimeoutMs = 1000;

bool hasExtension(xcb_connection_t* x, const char* name)
{
    const auto reply = xcb::reply(
        x, xcb_query_extension(x, static_cast<std::uint16_t>(std::strlen(name)), name), &xcb_query_extension_reply);
    return reply && reply->present;
}

// Whether one of the devices is named as Xwayland names its own
// ("xwayland-pointer", "xwayland-keyboard", ...); no real X server does.
bool namesXwaylandDevice(const xcb_input_xi_query_device_reply_t* devices)
{
    if (!devices) {
        return false;
    }
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices); it.rem > 0; xcb_input_xi_device_info_next(&it)) {
        const QByteArrayView name(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
        if (name.startsWith("xwayland-")) {
            return true;
        }
    }
    return false;
}

} // namespace

LinuxPermissionProbes::LinuxPermissionProbes()
    : LinuxPermissionProbes(qgetenv("DISPLAY"), QDBusConnection::sessionBus())
{
}

LinuxPermissionProbes::LinuxPermissionProbes(QByteArray displayName, QDBusConnection bus)
    : m_displayName(std::move(displayName))
    , m_bus(std::move(bus))
{
}

LinuxPermissionProbes::~LinuxPermissionProbes()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

xcb_connection_t* LinuxPermissionProbes::connection()
{
    if (m_displayName.isEmpty()) {
        return nullptr;
    }
    if (m_connection && xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (!m_connection) {
        // A failed connect still returns an object, in its error state.
        m_connection = xcb_connect(m_displayName.constData(), nullptr);
    }
    return xcb_connection_has_error(m_connection) ? nullptr : m_connection;
}

PermissionCheck LinuxPermissionProbes::screenCapture()
{
    const std::lock_guard lock(m_lock);
    xcb_connection_t* x = connection();
    if (!x) {
        return PermissionBlocker::noDisplay;
    }
    // Every request goes out before the first reply is read: one round trip
    // in all. The server answers XInput 2 requests only once the client has
    // said which version it speaks, and a request of a missing extension
    // would break the connection.
    constexpr char xwaylandName[] = "XWAYLAND";
    const auto xwayland = xcb_query_extension(x, std::strlen(xwaylandName), xwaylandName);
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(x, &xcb_input_id);
    const bool asksDevices = input && input->present;
    std::optional<xcb_input_xi_query_version_cookie_t> version;
    std::optional<xcb_input_xi_query_device_cookie_t> devices;
    if (asksDevices) {
        version = xcb_input_xi_query_version(x, 2, 0);
        devices = xcb_input_xi_query_device(x, XCB_INPUT_DEVICE_ALL);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const auto image = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~0u);

    const auto xwaylandReply = xcb::reply(x, xwayland, &xcb_query_extension_reply);
    bool onXwayland = xwaylandReply && xwaylandReply->present;
    if (asksDevices) {
        xcb::reply(x, *version, &xcb_input_xi_query_version_reply);
        onXwayland = namesXwaylandDevice(xcb::reply(x, *devices, &xcb_input_xi_query_device_reply).get()) || onXwayland;
    }
    const bool captured = xcb::reply(x, image, &xcb_get_image_reply) != nullptr;
    if (onXwayland) {
        return PermissionBlocker::xwayland;
    }
    return captured ? PermissionCheck() : PermissionBlocker::captureRefused;
}

PermissionCheck LinuxPermissionProbes::xtestCheck()
{
    const std::lock_guard lock(m_lock);
    xcb_connection_t* x = connection();
    if (!x) {
        return PermissionBlocker::noDisplay;
    }
    return hasExtension(x, "XTEST") ? PermissionCheck() : PermissionBlocker::noXTest;
}

PermissionCheck atSpiCheck(const QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        AtSpiStatusWatch::service, AtSpiStatusWatch::path, AtSpiStatusWatch::propertiesInterface, QStringLiteral("Get"));
    get << AtSpiStatusWatch::statusInterface << QStringLiteral("IsEnabled");
    const QDBusMessage reply = bus.call(get, QDBus::Block, busTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return PermissionBlocker::noAccessibilityBus;
    }
    const QVariant enabled = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return enabled.typeId() == QMetaType::Bool && enabled.toBool() ? PermissionCheck()
                                                                    : PermissionBlocker::accessibilityOff;
}

bool atSpiEnabled(const QDBusConnection& bus)
{
    return !atSpiCheck(bus).has_value();
}

PermissionCheck LinuxPermissionProbes::accessibility()
{
    if (const PermissionCheck input = xtestCheck()) {
        return input;
    }
    return atSpiCheck(m_bus);
}

bool LinuxPermissionProbes::grantWaitsForRestart(Permission permission) const
{
    // An X server lets any client read the screen the moment it may at all.
    return permission != Permission::screenRecording;
}

void LinuxPermissionProbes::watch(std::function<void()> changed)
{
    // Only AT-SPI's answer can change: a display's extensions, and whether
    // it is Xwayland, stay what they were for as long as it runs.
    m_watch = changed ? std::make_unique<AtSpiStatusWatch>(m_bus, std::move(changed)) : nullptr;
}

void LinuxPermissionProbes::requestAccessibility()
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        AtSpiStatusWatch::service, AtSpiStatusWatch::path, AtSpiStatusWatch::propertiesInterface, QStringLiteral("Set"));
    set << AtSpiStatusWatch::statusInterface << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    m_bus.call(set, QDBus::Block, busTimeoutMs);
}

} // namespace nemi

#include "platform/linux/LinuxPermissionProbes.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace nemi {

namespace {

const QString atSpiService = QStringLiteral("org.a11y.Bus");
const QString atSpiPath = QStringLiteral("/org/a11y/bus");
const QString atSpiStatus = QStringLiteral("org.a11y.Status");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// The checks run on the GUI thread: a bus that does not answer soon counts as no bus.
constexpr int busTimeoutMs = 1000;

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

bool LinuxPermissionProbes::screenCaptureGranted()
{
    const std::lock_guard lock(m_lock);
    xcb_connection_t* x = connection();
    if (!x) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~0u), &error);
    const bool captured = image != nullptr;
    std::free(image);
    std::free(error);
    return captured;
}

bool LinuxPermissionProbes::hasXTest()
{
    const std::lock_guard lock(m_lock);
    xcb_connection_t* x = connection();
    if (!x) {
        return false;
    }
    constexpr char name[] = "XTEST";
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(x, xcb_query_extension(x, std::strlen(name), name), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

bool atSpiEnabled(const QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(atSpiService, atSpiPath, properties, QStringLiteral("Get"));
    get << atSpiStatus << QStringLiteral("IsEnabled");
    const QDBusMessage reply = bus.call(get, QDBus::Block, busTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return false;
    }
    const QVariant enabled = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return enabled.typeId() == QMetaType::Bool && enabled.toBool();
}

bool LinuxPermissionProbes::accessibilityGranted()
{
    return hasXTest() && atSpiEnabled(m_bus);
}

void LinuxPermissionProbes::requestAccessibility()
{
    QDBusMessage set = QDBusMessage::createMethodCall(atSpiService, atSpiPath, properties, QStringLiteral("Set"));
    set << atSpiStatus << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    m_bus.call(set, QDBus::Block, busTimeoutMs);
}

} // namespace nemi

#include "platform/linux/DesktopColorScheme.h"

#include "platform/linux/GSettingsKey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <gio/gio.h>

#include <cstring>

namespace nemi {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
constexpr const char* gnomeKey = "color-scheme";

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : SystemColorScheme(parent)
    , gnome_(openGSettings("org.gnome.desktop.interface", gnomeKey))
{
    if (gnome_) {
        g_signal_connect(gnome_, "changed::color-scheme", G_CALLBACK(&DesktopColorScheme::gnomeChanged), this);
    }
    update();

    if (!bus.isConnected()) {
        return;
    }
    // The slot's argument types must be known by name before QtDBus can
    // match the signal to it.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearanceGroup << schemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError()) {
            setPortalValue(reply.value().variant());
        }
        call->deleteLater();
    });
}

DesktopColorScheme::~DesktopColorScheme()
{
    if (gnome_) {
        g_signal_handlers_disconnect_by_data(gnome_, this);
        g_object_unref(gnome_);
    }
}

void DesktopColorScheme::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == appearanceGroup && key == schemeKey) {
        setPortalValue(value.variant());
    }
}

void DesktopColorScheme::setPortalValue(const QVariant& value)
{
    // Older portals wrap the value in a second variant.
    QVariant inner = value;
    while (inner.canConvert<QDBusVariant>()) {
        inner = inner.value<QDBusVariant>().variant();
    }
    // 1 prefers dark, 2 prefers light, 0 states no preference.
    switch (inner.toUInt()) {
    case 1:
        portal_ = ColorScheme::dark;
        break;
    case 2:
        portal_ = ColorScheme::light;
        break;
    default:
        portal_.reset();
        break;
    }
    update();
}

void DesktopColorScheme::gnomeChanged(GSettings*, const char*, void* self)
{
    static_cast<DesktopColorScheme*>(self)->update();
}

void DesktopColorScheme::update()
{
    ColorScheme next = ColorScheme::light;
    if (portal_) {
        next = *portal_;
    } else if (gnome_) {
        gchar* value = g_settings_get_string(gnome_, gnomeKey);
        if (value && std::strcmp(value, "prefer-dark") == 0) {
            next = ColorScheme::dark;
        }
        g_free(value);
    }
    if (next != current_) {
        current_ = next;
        Q_EMIT changed();
    }
}

} // namespace nemi

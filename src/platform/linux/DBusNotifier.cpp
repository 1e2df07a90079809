#include "platform/linux/DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace nemi {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

void send(QDBusConnection bus, const QString& body)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // app name, replaces id, icon, summary, body, actions, hints, time-out
    // (-1: the server's own).
    notify << QStringLiteral("Nemi") << 0u << QString() << QStringLiteral("Nemi") << body << QStringList()
           << QVariantMap() << -1;
    bus.asyncCall(notify);
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusNotifier::notify(const QString& text)
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [bus = bus_, text](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> capabilities = *call;
        if (capabilities.isError()) {
            return; // no server shows notes here
        }
        const bool readsMarkup = capabilities.value().contains(QStringLiteral("body-markup"));
        send(bus, readsMarkup ? text.toHtmlEscaped() : text);
    });
}

} // namespace nemi

#include "platform/linux/DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace nemi {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(service, objectPath, interface, method);
}

// Runs `done` with the finished call, once, on the GUI thread, unless the
// holder has gone by then.
void whenAnswered(QDBusConnection& bus, const QDBusMessage& message, QObject* holder,
    std::function<void(QDBusPendingCallWatcher&)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), holder);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
        [done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            done(*finished);
        });
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusNotifier::notify(const QString& text)
{
    show(text, 0, [](uint) {});
}

void DBusNotifier::notifyReplacing(const QString& tag, const QString& text)
{
    const auto last = lastIDs_->find(tag);
    show(text, last == lastIDs_->end() ? 0 : last->second,
        [ids = lastIDs_, tag](uint id) { (*ids)[tag] = id; });
}

void DBusNotifier::requestPermission(std::function<void(bool granted)> answer)
{
    whenAnswered(bus_, call(QStringLiteral("GetServerInformation")), calls_.get(),
        [answer = std::move(answer)](QDBusPendingCallWatcher& reply) { answer(!reply.isError()); });
}

void DBusNotifier::show(const QString& text, uint replaces, std::function<void(uint id)> shown)
{
    whenAnswered(bus_, call(QStringLiteral("GetCapabilities")), calls_.get(),
        [bus = bus_, holder = calls_.get(), text, replaces, shown = std::move(shown)](
            QDBusPendingCallWatcher& asked) mutable {
            const QDBusPendingReply<QStringList> capabilities = asked;
            if (capabilities.isError()) {
                return; // no server shows notes here
            }
            const bool readsMarkup = capabilities.value().contains(QStringLiteral("body-markup"));
            QDBusMessage notify = call(QStringLiteral("Notify"));
            // app name, replaces id, icon, summary, body, actions, hints,
            // time-out (-1: the server's own).
            notify << QStringLiteral("Nemi") << replaces << QString() << QStringLiteral("Nemi")
                   << (readsMarkup ? text.toHtmlEscaped() : text) << QStringList() << QVariantMap() << -1;
            whenAnswered(bus, notify, holder, [shown = std::move(shown)](QDBusPendingCallWatcher& sent) {
                const QDBusPendingReply<uint> id = sent;
                if (!id.isError()) {
                    shown(id.value());
                }
            });
        });
}

} // namespace nemi

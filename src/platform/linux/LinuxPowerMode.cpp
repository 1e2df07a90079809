#include "platform/linux/LinuxPowerMode.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace nemi {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString activeProfileName = QStringLiteral("ActiveProfile");
const QString powerSaverProfile = QStringLiteral("power-saver");

} // namespace

LinuxPowerMode::LinuxPowerMode(QDBusConnection bus)
    : bus_(std::move(bus))
    , watcher_(QString::fromLatin1(service), bus_,
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration)
{
    if (!bus_.isConnected()) {
        sayAbsent(QStringLiteral("there is no system bus"));
        return;
    }
    bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path), propertiesInterface,
        QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, &LinuxPowerMode::ask);
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setLowPower(false); });
    ask();
}

void LinuxPowerMode::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(service), QString::fromLatin1(path), propertiesInterface, QStringLiteral("Get"));
    get << QString::fromLatin1(interface) << activeProfileName;
    // Not activated on our account: a machine without the service keeps it so.
    get.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            sayAbsent(reply.error().message());
            return;
        }
        setProfile(reply.value().variant().toString());
    });
}

void LinuxPowerMode::propertiesChanged(
    const QString& changedInterface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (changedInterface != QLatin1String(interface)) {
        return;
    }
    if (const auto found = changed.find(activeProfileName); found != changed.end()) {
        setProfile(found->toString());
    } else if (invalidated.contains(activeProfileName)) {
        ask();
    }
}

void LinuxPowerMode::setProfile(const QString& profile)
{
    setLowPower(profile == powerSaverProfile);
}

void LinuxPowerMode::setLowPower(bool lowPower)
{
    if (lowPower != lowPower_) {
        lowPower_ = lowPower;
        Q_EMIT lowPowerModeChanged(lowPower);
    }
}

void LinuxPowerMode::sayAbsent(const QString& why)
{
    if (!saidAbsent_) {
        saidAbsent_ = true;
        qCWarning(platformLog).noquote() << "The cat keeps its full frame rate in power-saver mode: the power profiles"
                                         << QStringLiteral("service cannot be asked (%1).").arg(why);
    }
}

} // namespace nemi

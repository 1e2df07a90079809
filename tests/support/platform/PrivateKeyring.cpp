#include "support/platform/PrivateKeyring.h"

#include "support/platform/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

namespace nemi::test {

namespace {

const QString secrets = QStringLiteral("org.freedesktop.secrets");

// A connection of its own to the bus for the while of a call, so that the
// process's session bus is not taken for the test's.
class BusConnection {
public:
    explicit BusConnection(const QString& busAddress)
        : connection(QDBusConnection::connectToBus(
            busAddress, QStringLiteral("keyring-") + QUuid::createUuid().toString(QUuid::Id128)))
    {
    }
    ~BusConnection() { QDBusConnection::disconnectFromBus(connection.name()); }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    QDBusConnection connection;
};

} // namespace

Result<std::unique_ptr<PrivateKeyring>> PrivateKeyring::startUnlocked(const QString& busAddress)
{
    std::unique_ptr<PrivateKeyring> keyring(new PrivateKeyring);
    const QDir root(keyring->folder_.path());
    if (!keyring->folder_.isValid() || !root.mkpath(QStringLiteral("data")) || !root.mkpath(QStringLiteral("run"))) {
        return failure(QStringLiteral("Could not make a folder for the keyring."));
    }
    QFile::setPermissions(
        root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), root.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    QProcess& daemon = keyring->daemon_;
    daemon.setProcessEnvironment(environment);
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
    if (!daemon.waitForStarted()) {
        return failure(QStringLiteral("gnome-keyring-daemon did not start: ") + daemon.errorString());
    }
    // The login keyring's password, read to the end of the input.
    // Written now: no event loop runs while this waits for the daemon.
    daemon.write("keyring password of the test");
    daemon.waitForBytesWritten();
    daemon.closeWriteChannel();

    const BusConnection bus(busAddress);
    const QDeadlineTimer deadline(startupWait);
    while (!bus.connection.interface() || !bus.connection.interface()->isServiceRegistered(secrets).value()) {
        if (daemon.state() != QProcess::Running || deadline.hasExpired()) {
            return failure(QStringLiteral("gnome-keyring-daemon did not serve on the bus."));
        }
        QThread::msleep(20);
    }
    return keyring;
}

Result<void> PrivateKeyring::promptOn(const QString& busAddress, const QString& displayName)
{
    QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("UpdateActivationEnvironment"));
    qDBusRegisterMetaType<QMap<QString, QString>>();
    update << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("DISPLAY"), displayName}});
    const QDBusMessage reply = BusConnection(busAddress).connection.call(update);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return failure(QStringLiteral("The bus did not take the display: ") + reply.errorMessage());
    }
    return {};
}

PrivateKeyring::~PrivateKeyring()
{
    daemon_.terminate();
    daemon_.waitForFinished();
}

} // namespace nemi::test

#include "support/platform/PrivateSessionBus.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <set>

namespace nemi::test {

namespace {

QByteArray configuration(PrivateSessionBus::Services services, const QString& socketFolder)
{
    QByteArray text = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig>\n  <type>session</type>\n  <auth>EXTERNAL</auth>\n";
    text += "  <listen>unix:dir=" + QFile::encodeName(socketFolder) + "</listen>\n";
    if (services == PrivateSessionBus::Services::installed) {
        text += "  <standard_session_servicedirs/>\n";
    }
    text += "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
    return text;
}

struct Running {
    std::mutex lock;
    std::set<QString> addresses;
};

Running& running()
{
    static Running buses;
    return buses;
}

} // namespace

Result<std::unique_ptr<PrivateSessionBus>> PrivateSessionBus::start(Services services, const QString& displayName)
{
    auto folder = std::make_unique<QTemporaryDir>();
    const QDir root(folder->path());
    if (!folder->isValid() || !root.mkdir(QStringLiteral("home")) || !root.mkdir(QStringLiteral("run"))) {
        return failure(QStringLiteral("Could not make a folder for the private bus."));
    }
    QFile config(root.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(services, root.path())) < 0) {
        return failure(QStringLiteral("Could not write the private bus's configuration."));
    }
    config.close();
    // The runtime folder must be the owner's alone, as a session's is.
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner);

    const auto path = [&](const char* name) { return QFile::encodeName(root.filePath(QString::fromLatin1(name))).toStdString(); };
    std::vector<std::string> environment{
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + path("home"),
        "XDG_RUNTIME_DIR=" + path("run"),
        // The desktop settings AT-SPI writes stay in memory, not in the user's.
        "GSETTINGS_BACKEND=memory",
        "DISPLAY=" + displayName.toStdString(),
    };
    auto daemon = ChildProcess::startReporting(
        {"dbus-daemon", "--config-file=" + path("bus.conf"), "--nofork", "--print-address={fd}"},
        std::move(environment));
    if (!daemon) {
        return std::unexpected(daemon.error());
    }
    return std::unique_ptr<PrivateSessionBus>(new PrivateSessionBus(std::move(folder), std::move(*daemon)));
}

PrivateSessionBus::PrivateSessionBus(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<ChildProcess> daemon)
    : folder_(std::move(folder))
    , daemon_(std::move(daemon))
    , address_(QString::fromStdString(daemon_->report()))
{
    const std::lock_guard lock(running().lock);
    running().addresses.insert(address_);
}

PrivateSessionBus::~PrivateSessionBus()
{
    const std::lock_guard lock(running().lock);
    running().addresses.erase(address_);
}

bool PrivateSessionBus::isRunning(const QString& address)
{
    const std::lock_guard lock(running().lock);
    return running().addresses.contains(address);
}

} // namespace nemi::test

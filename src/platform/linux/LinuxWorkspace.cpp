#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/AppIdAliases.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/XdgEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QUuid>

#include <gio/gio.h>

namespace nemi {

namespace {

QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

LinuxWorkspace::LinuxWorkspace(QProcessEnvironment environment, QString busAddress)
    : m_environment(std::move(environment))
    , m_busAddress(std::move(busAddress))
{
}

QString LinuxWorkspace::home() const
{
    return resolved(m_environment.value(QStringLiteral("HOME"), QDir::homePath()));
}

QStringList LinuxWorkspace::volumeRoots() const
{
    const QString user = m_environment.value(QStringLiteral("USER"));
    if (user.isEmpty() || user.contains(u'/') || user == u"." || user == u"..") {
        return {};
    }
    QStringList roots;
    for (const QString& base : {QStringLiteral("/media/"), QStringLiteral("/run/media/")}) {
        const QFileInfo folder(base + user);
        if (folder.isDir()) {
            roots.append(folder.canonicalFilePath());
        }
    }
    return roots;
}

QString LinuxWorkspace::dataHome() const
{
    return xdgFoldersOf(m_environment, home()).dataHome;
}

QStringList LinuxWorkspace::applicationFolders() const
{
    const XdgFolders xdg = xdgFoldersOf(m_environment, home());
    QStringList folders;
    for (const QString& data : QStringList{xdg.dataHome} + xdg.dataDirs) {
        folders.append(data + QStringLiteral("/applications"));
    }
    folders.removeDuplicates();
    return folders;
}

std::vector<InstalledApp> LinuxWorkspace::applications() const
{
    return DesktopEntries::applications(applicationFolders());
}

std::optional<QString> LinuxWorkspace::defaultBrowser() const
{
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme("https");
    if (!handler) {
        return std::nullopt;
    }
    const char* id = g_app_info_get_id(handler);
    const QString entry = id ? QString::fromUtf8(id) : QString();
    g_object_unref(handler);
    return AppIdAliases::bundleID(entry, QStringView());
}

bool LinuxWorkspace::runLauncher(const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("gio"), arguments);
    if (!process.waitForFinished(launcherMs)) {
        process.kill();
        process.waitForFinished(launcherMs);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool LinuxWorkspace::open(const QString& uri)
{
    // "--" ends gio's options, so no link is ever read as one.
    return runLauncher({QStringLiteral("open"), QStringLiteral("--"), uri});
}

bool LinuxWorkspace::launch(const QString& appPath)
{
    return runLauncher({QStringLiteral("launch"), QStringLiteral("--"), appPath});
}

bool LinuxWorkspace::showInFileManager(const QString& path) const
{
    const QString name = QStringLiteral("nemi-workspace-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection bus
        = m_busAddress.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection::connectToBus(m_busAddress, name);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    const bool shown = bus.isConnected() && bus.call(call, QDBus::Block, launcherMs).type() == QDBusMessage::ReplyMessage;
    if (!m_busAddress.isEmpty()) {
        QDBusConnection::disconnectFromBus(name);
    }
    return shown;
}

bool LinuxWorkspace::reveal(const QString& path)
{
    return showInFileManager(path)
        || open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString(QUrl::FullyEncoded));
}

} // namespace nemi

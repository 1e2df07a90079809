#pragma once

#include "platform/Workspace.h"

#include <QProcessEnvironment>

namespace nemi {

// The desktop through gio and D-Bus. Links, files and apps are opened by
// running "gio" with its arguments in a list, never through a shell; gio
// returns once the handler has been started, and is given 5 s. A file is
// revealed by the file manager's org.freedesktop.FileManager1 service, else
// its folder is opened. The home folder, the users's volume folders
// (/media/USER, /run/media/USER) and the XDG app folders come from the
// environment given. The default browser is gio's default handler of
// https links, named through the alias table.
class LinuxWorkspace final : public Workspace {
public:
    static constexpr int launcherMs = 5000;

    // `busAddress` empty: the session bus.
    explicit LinuxWorkspace(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(), QString busAddress = {});

    QString home() const override;
    QStringList volumeRoots() const override;
    std::vector<InstalledApp> applications() const override;
    std::optional<QString> defaultBrowser() const override;

    bool open(const QString& uri) override;
    bool launch(const QString& appPath) override;
    bool reveal(const QString& path) override;

    // The XDG app folders, in the order they are searched.
    QStringList applicationFolders() const;
    // The XDG data home ($XDG_DATA_HOME, else ~/.local/share), where the
    // home Trash is.
    QString dataHome() const;

private:
    QProcessEnvironment m_environment;
    QString m_busAddress;

    bool runLauncher(const QStringList& arguments) const;
    bool showInFileManager(const QString& path) const;
};

} // namespace nemi

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace nemi {

// The folders the desktop reads settings and data from, as the XDG Base
// Directory rules give them: a variable that is unset, empty or relative
// means its default, and a relative entry of a list is left out. The rules
// written for ~/.config and ~/.local/share hold wherever these put them.
// Pure; the program reads the variables once at start-up.
struct XdgFolders {
    // $XDG_CONFIG_HOME, else ~/.config; full paths, normalized.
    QString configHome;
    // $XDG_DATA_HOME, else ~/.local/share.
    QString dataHome;
    // $XDG_CONFIG_DIRS, else /etc/xdg; in the order they are searched.
    QStringList configDirs;
    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
    QStringList dataDirs;

    // The folders named by the variables, each given by name (empty when it
    // is unset), with the home folder for the defaults.
    static XdgFolders of(const std::function<QString(QStringView name)>& variable, QStringView home);

    // Where programs read settings from that a change in the home folder can
    // reach: the config home and the config dirs that lie in the home folder
    // (the home folder itself too), each once. Likewise for data.
    QStringList configFolders(QStringView home) const;
    QStringList dataFolders(QStringView home) const;

    bool operator==(const XdgFolders&) const = default;
};

} // namespace nemi

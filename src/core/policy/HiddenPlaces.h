#pragma once

#include "core/policy/HiddenLinks.h"
#include "core/policy/XdgFolders.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace nemi {

// Where a change in the home folder acts by itself, without being opened:
// the start-up places (`SensitivePath::startsPrograms`) and every hidden
// place, where shells, editors and the desktop read settings, hooks and
// commands. A path is judged as written, as the rows written for ~/.config
// and ~/.local/share read it where the desktop's XDG folders put those
// elsewhere (XDG_CONFIG_HOME=~/cfg makes ~/cfg/autostart the autostart
// folder), and, through the links that hidden places hold, as the hidden
// place whose link leads to it (~/dotfiles/bashrc is ~/.bashrc where
// ~/.bashrc links there). The Trash's own folder, which the trash tool fills
// itself, is none of them. Pure; the links come in as found facts.
class HiddenPlaces {
public:
    // What a change reaches and the sentence that names it.
    struct Finding {
        QString sentence;
        // A start-up place: what lands there runs at login, in a new shell
        // or from the app menu, which is said before what a hidden place
        // holds.
        bool startsPrograms = false;

        bool operator==(const Finding&) const = default;
    };

    HiddenPlaces() = default;
    // `home` is the full home folder; `trash` the Trash's own folder, or
    // empty.
    HiddenPlaces(QString home, const XdgFolders& xdg, QString trash);

    // The folders whose entries are hidden places and may be links: the home
    // folder's dot entries, those of ~/.config and ~/.local, and those of the
    // XDG folders in the home folder, each folder once.
    const std::vector<LinkFolder>& linkFolders() const { return m_linkFolders; }

    // The first of the paths (full, "~" or relative to the home folder) that
    // reaches a start-up place, as written or through a link, else the first
    // that reaches a hidden place. `links` is asked at most once, and only
    // when no path names a start-up place itself.
    std::optional<Finding> judge(
        const QStringList& paths, const std::function<std::vector<HiddenLink>()>& links) const;

private:
    QString m_home;
    QString m_trash;
    std::vector<LinkFolder> m_linkFolders;
    // An XDG folder that stands where a default one would, and whether the
    // hidden-place rule reads what lies in it.
    struct StandIn {
        QString folder;
        QString byDefault;
        bool hides = true;
    };
    std::vector<StandIn> m_standIns;

    // The path as written and as the rows written for the default XDG
    // folders read it; `hides` false for a form that only the start-up rows
    // may judge.
    struct Form {
        QString path;
        bool hides = true;
    };
    std::vector<Form> formsOf(const QString& full) const;
    // What the full path reaches, if anything, named by the sentence.
    std::optional<Finding> reach(const QString& full, const QString& sentence) const;
    // What the full path reaches through the first link that leads to it,
    // at or around it.
    std::optional<Finding> reachThroughLinks(const QString& full, const std::vector<HiddenLink>& links) const;
};

} // namespace nemi

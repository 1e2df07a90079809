#pragma once

#include "core/policy/HiddenLinks.h"
#include "core/policy/PlaceForms.h"
#include "core/policy/XdgFolders.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nemi {

// Where a change in the home folder acts by itself, without being opened:
// the start-up places (`SensitivePath::startsPrograms`) and every hidden
// place, where shells, editors and the desktop read settings, hooks and
// commands. A path is judged under each of its forms (`PlaceForms`): as
// written, as the XDG folders put ~/.config and ~/.local/share, and through
// the links the places hold, as the place whose link leads to it
// (~/dotfiles/bashrc is ~/.bashrc where ~/.bashrc links there). The Trash's
// own folder, which the trash tool fills itself, is none of them. Pure; the
// links come in as found facts.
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
    // `trash` is the Trash's own folder, or empty.
    HiddenPlaces(const PlaceForms& forms, QString trash);

    // The first of the paths (full, "~" or relative to the home folder) that
    // reaches a start-up place, as written or through a link, else the first
    // that reaches a hidden place.
    std::optional<Finding> judge(const QStringList& paths, const std::vector<HiddenLink>& links) const;

    // What a path reached through a link is called: the path, the hop of
    // the chain and the link that leads there.
    static QString linkSentence(const QString& shownPath, const PlaceForms::Way& way, const QString& home);

private:
    PlaceForms m_forms;
    QString m_trash;

    // What the form reaches, if anything, named by the sentence.
    std::optional<Finding> reach(const PlaceForms::Form& form, const QString& sentence) const;
};

} // namespace nemi

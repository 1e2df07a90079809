#pragma once

#include "core/policy/HiddenLinks.h"
#include "core/policy/XdgFolders.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// The names under which the rules meet a path: as written; as the rows
// written for ~/.config and ~/.local/share read it where the XDG folders put
// those elsewhere (XDG_DATA_HOME=~/data makes ~/data/keyrings the keyring
// folder); and through the links that the places of the rules hold, as the
// place whose link leads to it (~/dotfiles/netrc is ~/.netrc where ~/.netrc
// links there). Also which folders hold those links: the places every table
// of the rules names, each folder on the way to them, and the hidden places
// of the home folder two levels down. Pure; the links come in as found
// facts.
class PlaceForms {
public:
    // Where a path lies against a hop of a link's chain.
    enum class Around {
        at,
        inside,
        // The path is a folder on the way to the hop: what is done to it is
        // done to the hop too.
        holding,
    };

    // The link a form was reached through, and the hop of its chain met.
    struct Way {
        QString link;
        QString hop;
        Around around = Around::at;

        bool operator==(const Way&) const = default;
    };

    struct Form {
        QString path;
        // The hidden-place rule may judge it; not where the home folder
        // itself stands in for an XDG folder, where every path would be one.
        bool hides = true;
        std::optional<Way> way;
        // For a form read through an XDG folder: that folder, then the
        // default folder it stands in for, with which the form begins.
        std::optional<std::pair<QString, QString>> xdg;

        bool operator==(const Form&) const = default;
    };

    // What is judged: the item named, or also every folder holding it (a
    // change takes along what lies below what it changes).
    enum class Reach {
        item,
        itemAndHolders,
    };

    PlaceForms() = default;
    // `home` is the full home folder.
    PlaceForms(QString home, const XdgFolders& xdg);

    const QString& home() const { return m_home; }
    const std::vector<LinkFolder>& linkFolders() const { return m_linkFolders; }

    // The forms of a full path, the path itself first, then those through
    // the XDG folders, then those through the links.
    std::vector<Form> of(const QString& full, const std::vector<HiddenLink>& links, Reach reach) const;

private:
    QString m_home;
    std::vector<LinkFolder> m_linkFolders;
    // An XDG folder that stands where a default one would, and whether the
    // hidden-place rule reads what lies in it.
    struct StandIn {
        QString folder;
        QString byDefault;
        bool hides = true;
    };
    std::vector<StandIn> m_standIns;

    void addLinkFolder(const QString& path, bool dotEntriesOnly, bool descend);
    // A place of a table (relative to the home folder, as its rows write
    // it) and each folder on the way, here and where the XDG folders put it.
    void addPlace(const QString& relative);
    std::vector<Form> standInForms(const QString& full, std::optional<Way> way) const;
};

} // namespace nemi

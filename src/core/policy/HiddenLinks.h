#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// A folder where links are looked for among the entries: all of them, or
// only those whose names begin with "." (the home folder's own); with
// `descend`, also among the entries of each folder it holds.
struct LinkFolder {
    QString path;
    bool dotEntriesOnly = false;
    bool descend = false;

    bool operator==(const LinkFolder&) const = default;
};

// A symbolic link found among a link folder's entries, and every path its
// chain leads through, in the order it is followed: each hop as its link
// names it (made a full path) and again with the links of its folders
// resolved where that differs. A dotfile kept elsewhere and linked into
// place is read from where the chain ends, and each hop on the way is what
// the link stands on.
struct HiddenLink {
    QString link;
    QStringList leadsTo;

    bool operator==(const HiddenLink&) const = default;
};

// What finds the links of the given folders as they are now; nothing when
// they could not be read in the time allowed (a link into a share that does
// not answer).
using HiddenLinkSource = std::function<std::optional<std::vector<HiddenLink>>(const std::vector<LinkFolder>&)>;

} // namespace nemi

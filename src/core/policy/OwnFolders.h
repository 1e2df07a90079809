#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace nemi {

// The folders where Nemi keeps its own files: its settings, its action log
// and its cats with the staging of their downloads, and the files a settings
// reader would fall back to beside them. The person changes those in Nemi
// itself, so no device tool writes, moves, renames, makes a folder or trashes
// anything in them, nor moves or trashes a folder that holds one. Places are
// full paths compared as written: the program gives each as it names it and
// again with its links resolved where that differs. Pure and callable from
// any thread.
class OwnFolders {
public:
    struct Place {
        QString path;
        // What Nemi keeps there, as the refusal names it ("settings").
        QString holds;
        // A single file rather than a folder, as the refusal calls it.
        bool file = false;
    };

    // What a change reaches: the item it names, or also everything below it
    // (a folder moved or trashed whole).
    enum class Reach {
        item,
        itemAndBelow,
    };

    OwnFolders() = default;
    // The first place a path reaches names the refusal; blank paths are
    // left out.
    explicit OwnFolders(std::vector<Place> places);

    // Why a change at the path (a full path, "~" or relative to the home
    // folder) is refused: the place it reaches, named with the home folder
    // as "~". Nothing for any other path.
    std::optional<QString> refusal(QStringView path, QStringView home, Reach reach) const;

private:
    std::vector<Place> m_places;
};

} // namespace nemi

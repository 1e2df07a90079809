#pragma once

#include "cats/ClipsRead.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// What a made cat's clips are as a check reads them: each file of the cat
// folder's "Clips" by name, and of its base cats' "Clips" folders by path,
// the file itself (its device and number, which tell two cats' files apart
// however alike), size and time of its last change. The folder renamed
// with its files (a download's staging folder taking the cat's place) keeps
// it; a file written again, added or removed, a base cat installed or gone,
// changes it.
struct ClipFiles {
    struct File {
        // Empty for the cat's own "Clips".
        QString folder;
        QString name;
        std::uint64_t device = 0;
        std::uint64_t number = 0;
        std::int64_t size = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;
        bool operator==(const File&) const = default;
    };
    std::vector<File> files;

    bool operator==(const ClipFiles&) const = default;
    // Those of the cat folder and of its base cats' "Clips" folders now.
    static ClipFiles of(const QString& catFolder, const std::vector<QUrl>& baseClips = {});
};

// The verdicts of the last clip checks that passed, by the files they read:
// the same files need no movie reader again, so a cat checked as it was
// installed goes on the desktop at once, and so does one adopted before.
// A check that failed, or met no reader, is not kept. GUI thread.
class PassedClipChecks {
public:
    static constexpr std::size_t kept = 16;

    void remember(ClipFiles files, const ClipsRead& verdict);
    // None unless these files passed.
    std::optional<ClipsRead> verdict(const ClipFiles& files) const;

private:
    // Newest last.
    std::deque<std::pair<ClipFiles, ClipsRead>> passed_;
};

} // namespace nemi

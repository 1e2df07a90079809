#pragma once

#include "cats/ClipDurationReader.h"
#include "core/clips/ClipLibrary.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace nemi {

// Opens clip pack folders from disk into a `ClipLibrary`. Nothing is
// reported: what cannot be read is left out, and a pack without a loop clip
// gives no library.
class ClipPackLoader {
public:
    explicit ClipPackLoader(const ClipDurationReader& durations);

    // A cat's layers, earliest first: a later layer's movie replaces an
    // earlier one of the same stem, and its manifest values win.
    std::optional<ClipLibrary> open(const std::vector<QUrl>& layers) const;

    // One folder on its own; every movie is a clip, even two of one stem.
    std::optional<ClipLibrary> openDirectory(const QUrl& directory) const;

    // The folder's "clips.json", or nothing when it is missing, unreadable
    // or invalid.
    static std::optional<ClipManifest> readManifest(const QUrl& folder);

private:
    std::optional<ClipLibrary> index(QUrl directory, const std::vector<QUrl>& movies, ClipManifest manifest) const;

    const ClipDurationReader& m_durations;
};

} // namespace nemi

#pragma once

#include "cats/ClipDurationReader.h"
#include "core/Result.h"
#include "core/clips/ClipLibrary.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace nemi {

// Opens clip pack folders from disk into a `ClipLibrary`. A pack without a
// loop clip gives no library but the reason, naming the folder and what it
// holds. A "clips.json" that cannot be used is logged with the field at
// fault, and its folder is read without it.
class ClipPackLoader {
public:
    explicit ClipPackLoader(const ClipDurationReader& durations);

    // A cat's layers, earliest first: a later layer's movie replaces an
    // earlier one of the same stem, and its manifest values win.
    Result<ClipLibrary> open(const std::vector<QUrl>& layers) const;
    // The same library with no clip's length: for those who ask only which
    // clips there are, which asks no movie reader anything.
    Result<ClipLibrary> openWithoutLengths(const std::vector<QUrl>& layers) const;
    // Whether `open` gives a library, known without reading any movie's
    // length: a pack opens when it has a resting loop, and a loop's length is
    // never read.
    bool canOpen(const std::vector<QUrl>& layers) const;

    // One folder on its own; every movie is a clip, even two of one stem.
    Result<ClipLibrary> openDirectory(const QUrl& directory) const;

    // The folder's "clips.json": nothing when there is none, else the
    // manifest or why it cannot be used (its path, the field and the fault).
    static Result<std::optional<ClipManifest>> readManifest(const QUrl& folder);

private:
    Result<ClipLibrary> open(const std::vector<QUrl>& layers, const ClipLengthReader& lengthOf) const;
    static Result<ClipLibrary> index(
        QUrl directory, const std::vector<QUrl>& movies, ClipManifest manifest, const ClipLengthReader& lengthOf);
    ClipLengthReader lengths() const;

    const ClipDurationReader& m_durations;
};

} // namespace nemi

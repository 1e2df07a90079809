#include "cats/ClipPackLoader.h"

#include "core/CodePointOrder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>

namespace nemi {

namespace {

// The folder's movie files in code-point order of their names, hidden ones
// included and sub-folders not entered; that fixed order also decides which
// of two movies of one stem in a folder comes later.
std::vector<QUrl> moviesIn(const QUrl& folder)
{
    const QDir dir(folder.toLocalFile());
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end(), CodePointLess{});
    std::vector<QUrl> movies;
    for (const QString& name : names) {
        if (ClipLibrary::isMovieFileName(name)) {
            movies.push_back(QUrl::fromLocalFile(dir.filePath(name)));
        }
    }
    return movies;
}

} // namespace

ClipPackLoader::ClipPackLoader(const ClipDurationReader& durations)
    : m_durations(durations)
{
}

std::optional<ClipManifest> ClipPackLoader::readManifest(const QUrl& folder)
{
    QFile file(QDir(folder.toLocalFile()).filePath(QStringLiteral("clips.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    auto manifest = ClipManifest::decode(file.readAll());
    if (!manifest) {
        return std::nullopt;
    }
    return std::move(*manifest);
}

std::optional<ClipLibrary> ClipPackLoader::openDirectory(const QUrl& directory) const
{
    return index(directory, moviesIn(directory), readManifest(directory).value_or(ClipManifest{}));
}

std::optional<ClipLibrary> ClipPackLoader::open(const std::vector<QUrl>& layers) const
{
    if (layers.empty()) {
        return std::nullopt;
    }
    struct Winner {
        QUrl movie;
        std::size_t layer = 0;
    };
    std::map<QString, Winner, CodePointLess> byStem;
    std::vector<std::optional<bool>> layerSymmetric(layers.size());
    ClipManifest merged;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        for (const QUrl& movie : moviesIn(layers[layer])) {
            byStem.insert_or_assign(ClipLibrary::stem(ClipLibrary::movieName(movie)), Winner{movie, layer});
        }
        if (const auto manifest = readManifest(layers[layer])) {
            merged.merge(*manifest);
            layerSymmetric[layer] = manifest->symmetric;
        }
    }

    // The merged top-level "symmetric" is the last layer's; a folder's own
    // value keeps applying to the clips that folder provides, unless their
    // entries state their own.
    for (const auto& [stem, winner] : byStem) {
        const std::optional<bool> symmetric = layerSymmetric[winner.layer];
        if (!symmetric) {
            continue;
        }
        ClipOverride entry;
        if (const ClipOverride* stated = ClipLibrary::override(merged, ClipLibrary::movieName(winner.movie))) {
            entry = *stated;
        }
        if (entry.symmetric) {
            continue;
        }
        entry.symmetric = symmetric;
        if (!merged.clips) {
            merged.clips.emplace();
        }
        merged.clips->insert_or_assign(stem, std::move(entry));
    }

    std::vector<QUrl> movies;
    movies.reserve(byStem.size());
    for (const auto& [stem, winner] : byStem) {
        movies.push_back(winner.movie);
    }
    return index(layers.back(), movies, std::move(merged));
}

std::optional<ClipLibrary> ClipPackLoader::index(QUrl directory, const std::vector<QUrl>& movies, ClipManifest manifest) const
{
    ClipLibrary library(std::move(directory), movies, std::move(manifest),
        [this](const QUrl& movie) { return m_durations.length(movie); });
    if (!library.hasLoop()) {
        return std::nullopt;
    }
    return library;
}

} // namespace nemi

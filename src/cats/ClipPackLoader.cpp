#include "cats/ClipPackLoader.h"

#include "cats/CatsLog.h"
#include "core/CodePointOrder.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <map>

namespace nemi {

namespace {

// Movies a reason lists by name before it only counts the rest.
constexpr qsizetype listedMovies = 6;

QString pathOf(const QUrl& folder)
{
    return QDir::toNativeSeparators(folder.toLocalFile());
}

// The folder's manifest; nothing when it has none or a bad one, which is logged.
std::optional<ClipManifest> usableManifest(const QUrl& folder)
{
    auto manifest = ClipPackLoader::readManifest(folder);
    if (!manifest) {
        qCWarning(catsLog).noquote() << manifest.error().message
                                     << QStringLiteral("(the folder's clips are read without it)");
        return std::nullopt;
    }
    return std::move(*manifest);
}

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

Result<std::optional<ClipManifest>> ClipPackLoader::readManifest(const QUrl& folder)
{
    const QString path = QDir(folder.toLocalFile()).filePath(QStringLiteral("clips.json"));
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QDir::toNativeSeparators(path) + QStringLiteral(": the file can't be read."));
    }
    auto manifest = ClipManifest::decode(file.readAll());
    if (!manifest) {
        return failure(QDir::toNativeSeparators(path) + QStringLiteral(": ") + manifest.error().message);
    }
    return std::optional<ClipManifest>(std::move(*manifest));
}

Result<ClipLibrary> ClipPackLoader::openDirectory(const QUrl& directory) const
{
    return index(directory, moviesIn(directory), usableManifest(directory).value_or(ClipManifest{}), lengths());
}

ClipLengthReader ClipPackLoader::lengths() const
{
    return [this](const QUrl& movie) { return m_durations.length(movie); };
}

Result<ClipLibrary> ClipPackLoader::open(const std::vector<QUrl>& layers) const
{
    return open(layers, lengths());
}

Result<ClipLibrary> ClipPackLoader::openWithoutLengths(const std::vector<QUrl>& layers) const
{
    return open(layers, [](const QUrl&) { return std::optional<double>(); });
}

bool ClipPackLoader::canOpen(const std::vector<QUrl>& layers) const
{
    return openWithoutLengths(layers).has_value();
}

Result<ClipLibrary> ClipPackLoader::open(const std::vector<QUrl>& layers, const ClipLengthReader& lengthOf) const
{
    if (layers.empty()) {
        return failure(QStringLiteral("There is no clip folder to open."));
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
        if (const auto manifest = usableManifest(layers[layer])) {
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
    return index(layers.back(), movies, std::move(merged), lengthOf);
}

Result<ClipLibrary> ClipPackLoader::index(
    QUrl directory, const std::vector<QUrl>& movies, ClipManifest manifest, const ClipLengthReader& lengthOf)
{
    const QString where = pathOf(directory);
    ClipLibrary library(std::move(directory), movies, std::move(manifest), lengthOf);
    if (library.hasLoop()) {
        return library;
    }
    if (movies.empty()) {
        return failure(where
            + (QDir(where).exists() ? QStringLiteral(": there are no clip movies (.mov, .mp4 or .m4v files) here.")
                                    : QStringLiteral(": there is no such folder.")));
    }
    QStringList names;
    for (const QUrl& movie : movies) {
        if (names.size() == listedMovies) {
            names.append(QStringLiteral("and %1 more").arg(movies.size() - listedMovies));
            break;
        }
        names.append(movie.fileName());
    }
    return failure(where + QStringLiteral(": no movie is a resting loop (idle-<pose> or loop-<pose>); found ")
        + names.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

} // namespace nemi

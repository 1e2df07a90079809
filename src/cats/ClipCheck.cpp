#include "cats/ClipCheck.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "core/clips/KeptClips.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <optional>
#include <set>

namespace nemi {

namespace {

// Why the renderer would not play the movie: its container tells of frames
// beyond the decoder's limits (too many, too large), a codec it does not
// decode, or it gives no first frame; nothing when it would play. The
// limits are the renderer's own.
std::optional<MovieFault> unplayable(const MovieCodec& codec, const QString& path)
{
    const DecodeLimits limits;
    auto reader = codec.open(path, limits);
    if (!reader) {
        return reader.error();
    }
    // Only whether a frame converts is asked: its smallest picture will do.
    const std::unique_ptr<BgraConverter> converter = (*reader)->converter(FrameTarget{{1, 1}});
    while (const std::unique_ptr<MovieFrame> frame = (*reader)->nextFrame()) {
        const auto converted = converter->convert(*frame);
        if (!converted) {
            return converted.error();
        }
        if (*converted) {
            return std::nullopt;
        }
    }
    // A track that ends before its first picture.
    return MovieFault::cannotDecode;
}

// Opening a pack without its lengths reads none.
class NoLengths final : public ClipDurationReader {
public:
    std::optional<double> length(const QUrl&) const override { return std::nullopt; }
};

// The file names of the movies the cat in the folder needs, as the renderer
// would pick them from its clips; none when they make no cat on their own
// (its resting loop is its base cat's), and then every movie is needed.
std::optional<std::set<QString>> neededMovies(const QDir& folder)
{
    const NoLengths lengths;
    const Result<ClipLibrary> library = ClipPackLoader(lengths).openWithoutLengths(
        {QUrl::fromLocalFile(folder.filePath(CatStore::kClipsFolder))});
    if (!library) {
        return std::nullopt;
    }
    const std::vector<Clip> needed = KeptClips::needed(*library);
    if (needed.empty()) {
        return std::nullopt;
    }
    std::set<QString> names;
    for (const Clip& clip : needed) {
        names.insert(QFileInfo(clip.url.toLocalFile()).fileName());
    }
    return names;
}

} // namespace

ClipCheck::ClipCheck(MovieCodecSource codecs, QObject* parent)
    : QObject(parent)
    , codecs_(std::move(codecs))
{
    thread_.setMaxThreadCount(1);
}

ClipCheck::~ClipCheck()
{
    stopping_->store(true);
    thread_.waitForDone();
}

void ClipCheck::check(const QString& catFolder, const QObject* context, Done done)
{
    // Taken before the read, so that a file changed meanwhile is read again.
    thread_.start([this, catFolder, files = ClipFiles::of(catFolder), context = QPointer<const QObject>(context),
                      done = std::move(done), codecs = codecs_, stopping = stopping_]() mutable {
        ClipsRead read = ClipCheck::read(codecs, catFolder, *stopping);
        // This object outlives the thread's work, and a call queued to it is
        // dropped once it goes.
        QMetaObject::invokeMethod(
            this,
            [this, files = std::move(files), context = std::move(context), done = std::move(done),
                read = std::move(read)]() mutable {
                passed_.remember(std::move(files), read);
                if (context) {
                    done(read);
                }
            },
            Qt::QueuedConnection);
    });
}

std::optional<ClipsRead> ClipCheck::passedBefore(const QString& catFolder) const
{
    return passed_.verdict(ClipFiles::of(catFolder));
}

ClipsRead ClipCheck::read(const MovieCodecSource& codecs, const QString& catFolder, const std::atomic<bool>& stop)
{
    const QDir folder(catFolder);
    const QString clips = CatStore::kClipsFolder;
    QStringList movies = QDir(folder.filePath(clips)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    movies.removeIf([](const QString& name) { return !ClipLibrary::isMovieFileName(name); });
    if (movies.isEmpty()) {
        return {};
    }
    const Result<MovieCodecHandle> codec = codecs();
    if (!codec) {
        return std::unexpected(ClipsUnread{codec.error().message});
    }
    // The needed movies first, so that a cat turned away is told soonest.
    const std::optional<std::set<QString>> needed = neededMovies(folder);
    const auto isNeeded = [&needed](const QString& movie) { return !needed || needed->contains(movie); };
    std::stable_partition(movies.begin(), movies.end(), isNeeded);
    QStringList leftOut;
    for (const QString& movie : movies) {
        if (stop) {
            return std::unexpected(ClipsUnread{QStringLiteral("The check was stopped.")});
        }
        const QString path = clips + QLatin1Char('/') + movie;
        const std::optional<MovieFault> fault = unplayable(**codec, folder.filePath(path));
        if (!fault) {
            continue;
        }
        const QString why = path + QStringLiteral(": ") + describe(*fault);
        if (*fault == MovieFault::noReader || isNeeded(movie)) {
            return std::unexpected(ClipsUnread{why, *fault == MovieFault::noReader});
        }
        leftOut.append(why);
    }
    return leftOut;
}

} // namespace nemi

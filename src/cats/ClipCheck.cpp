#include "cats/ClipCheck.h"

#include "cats/CatProfile.h"
#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/decoding/DecodedClip.h"
#include "core/clips/KeptClips.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

namespace nemi {

namespace {

using Clock = std::chrono::steady_clock;

// Why the renderer would not play a movie, for the log; whether it is for
// want of a movie reader, which says nothing of the movie.
struct Unplayable {
    QString why;
    bool readerDown = false;
};

Unplayable fault(MovieFault fault)
{
    return {describe(fault), fault == MovieFault::noReader};
}

// A cat's frame is about as wide as it is tall: a cat sitting, standing
// or walking is at most about twice as wide as tall or tall as wide, with
// room round it. Every clip is drawn into the cat's frame at one scale, so a
// clip the cat needs whose sides are further apart than this would draw
// the cat as a sliver, or in a window many times the screen's height or
// width. Why such a movie is not a cat's; nothing for one that may be.
constexpr int kMostSideRatio = 4;

std::optional<QString> unshapely(PixelSize picture)
{
    const std::int64_t wide = picture.width;
    const std::int64_t high = picture.height;
    if (wide <= kMostSideRatio * high && high <= kMostSideRatio * wide) {
        return std::nullopt;
    }
    return QStringLiteral("The clip's frame is %1 × %2 pixels; a cat's frame may be at most %3 times as wide as tall "
                          "or as tall as wide, or the cat would not fit the screen.")
        .arg(picture.width)
        .arg(picture.height)
        .arg(kMostSideRatio);
}

// Why the renderer would not play the movie, with its own limits: its
// container tells of frames beyond them (too many, too large), a codec it
// does not decode, or it gives no first frame; read whole, it holds more
// frames than may be decoded, whatever the container said, or takes longer
// than `deadline`, or its frames at the `whole` scale pass the decoded-bytes
// bound, or their shape is not a cat's. Nothing when it would play.
std::optional<Unplayable> unplayable(const MovieCodec& codec, const QString& path, std::optional<DecodeScale> whole,
    std::chrono::milliseconds deadline, const std::atomic<bool>& stop)
{
    const DecodeLimits limits;
    const Clock::time_point start = Clock::now();
    auto reader = codec.open(path, limits);
    if (!reader) {
        return fault(reader.error());
    }
    // The size a whole clip's frames are counted at, as the renderer
    // decodes them.
    PixelSize counted;
    if (whole) {
        const PixelSize picture = DecodedClip::pictureSizeOf((*reader)->track());
        if (const std::optional<QString> why = unshapely(picture)) {
            return Unplayable{*why};
        }
        const auto sizes = whole->sizesOf(picture, limits.maxFrameSide);
        if (!sizes) {
            return Unplayable{sizes.error().message};
        }
        counted = sizes->pixels;
    }
    // Only whether each frame decodes and converts is asked: its smallest
    // picture will do, which the reader scales to and sends at little cost.
    const std::unique_ptr<BgraConverter> converter = (*reader)->converter(FrameTarget{{1, 1}});
    int frames = 0;
    while (const std::unique_ptr<MovieFrame> frame = (*reader)->nextFrame()) {
        const auto converted = converter->convert(*frame);
        if (!converted) {
            return fault(converted.error());
        }
        frames += *converted ? 1 : 0;
        if (frames > 0 && !whole) {
            return std::nullopt;
        }
        if (frames > limits.maxFrames) {
            return fault(MovieFault::tooManyFrames);
        }
        if (!limits.holds(frames, counted)) {
            return Unplayable{limits.tooLargeAt(counted)};
        }
        if (Clock::now() - start > deadline) {
            return Unplayable{QStringLiteral("The clip takes longer than %1 s to decode.")
                                  .arg(static_cast<double>(deadline.count()) / 1000.0)};
        }
        if (stop) {
            break;
        }
    }
    if (frames == 0 && !stop) {
        // A track that ends before its first picture.
        return fault(MovieFault::cannotDecode);
    }
    return std::nullopt;
}

// Opening a pack without its lengths reads none.
class NoLengths final : public ClipDurationReader {
public:
    std::optional<double> length(const QUrl&) const override { return std::nullopt; }
};

// Why a cat whose clips and base make no resting loop has nothing to play.
QString nothingToPlay(const CatClipLayers& cat, bool hasMovies)
{
    const QString start = hasMovies
        ? CatStore::kClipsFolder + QStringLiteral(": no movie is a resting loop (idle-<pose> or loop-<pose>)")
        : QStringLiteral("it has no movies of its own");
    if (!cat.base) {
        return start + (hasMovies ? QStringLiteral(".") : QStringLiteral(" and no base cat."));
    }
    if (cat.baseClips.empty()) {
        return start + QStringLiteral(", and its base cat \"%1\" is not installed.").arg(*cat.base);
    }
    return start + QStringLiteral(", and its base cat \"%1\" has no resting loop either.").arg(*cat.base);
}

} // namespace

ClipCheck::ClipCheck(MovieCodecSource codecs, std::chrono::milliseconds deadline, DrawnHeight drawnHeight,
    BaseClips baseClips, QObject* parent)
    : QObject(parent)
    , codecs_(std::move(codecs))
    , drawnHeight_(std::move(drawnHeight))
    , baseClips_(std::move(baseClips))
    , deadline_(deadline)
{
    thread_.setMaxThreadCount(1);
}

ClipCheck::~ClipCheck()
{
    stopping_->store(true);
    thread_.waitForDone();
}

CatClipLayers ClipCheck::layersOf(const QString& catFolder) const
{
    CatClipLayers layers{catFolder, std::nullopt, {}};
    QFile profile(QDir(catFolder).filePath(QStringLiteral("cat.json")));
    if (!profile.open(QIODevice::ReadOnly)) {
        return layers;
    }
    if (const Result<CatProfile> read = CatProfile::decode(profile.readAll()); read && read->base) {
        layers.base = read->base;
        if (baseClips_) {
            layers.baseClips = baseClips_(*read->base);
        }
    }
    return layers;
}

void ClipCheck::check(const QString& catFolder, const QObject* context, Done done)
{
    CatClipLayers layers = layersOf(catFolder);
    // Taken before the read, so that a file changed meanwhile is read again.
    ClipFiles files = ClipFiles::of(catFolder, layers.baseClips);
    thread_.start([this, layers = std::move(layers), files = std::move(files),
                      context = QPointer<const QObject>(context), done = std::move(done), codecs = codecs_,
                      deadline = deadline_, drawnHeight = drawnHeight_(), stopping = stopping_]() mutable {
        ClipsRead read = ClipCheck::read(codecs, layers, deadline, drawnHeight, *stopping);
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
    return passed_.verdict(ClipFiles::of(catFolder, layersOf(catFolder).baseClips));
}

ClipsRead ClipCheck::read(const MovieCodecSource& codecs, const CatClipLayers& cat, std::chrono::milliseconds deadline,
    double drawnHeight, const std::atomic<bool>& stop)
{
    const QString clips = CatStore::kClipsFolder;
    const QDir own(QDir(cat.catFolder).filePath(clips));
    QStringList movies = own.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    movies.removeIf([](const QString& name) { return !ClipLibrary::isMovieFileName(name); });

    // The clips the cat will play: its own over its base cat's.
    std::vector<QUrl> layers = cat.baseClips;
    layers.push_back(QUrl::fromLocalFile(own.path()));
    const NoLengths lengths;
    const Result<ClipLibrary> library = ClipPackLoader(lengths).openWithoutLengths(layers);
    if (!library) {
        return std::unexpected(ClipsUnread{nothingToPlay(cat, !movies.isEmpty())});
    }
    if (movies.isEmpty()) {
        return {};
    }
    std::set<QString> needed;
    for (const Clip& clip : KeptClips::needed(*library)) {
        needed.insert(clip.url.toLocalFile());
    }
    const auto isNeeded = [&](const QString& movie) { return needed.contains(own.filePath(movie)); };
    const Result<MovieCodecHandle> codec = codecs();
    if (!codec) {
        return std::unexpected(ClipsUnread{codec.error().message});
    }
    // The needed movies first, so that a cat turned away is told soonest.
    std::stable_partition(movies.begin(), movies.end(), isNeeded);
    QStringList leftOut;
    // Every needed clip is counted at the resting loop's first picture:
    // for a cat that stands more than half its frame, no decode of its
    // clips is larger.
    const DecodeScale counted = DecodeScale::firstPicture(library->manifest().frameSize, drawnHeight);
    for (const QString& movie : movies) {
        const std::optional<Unplayable> unplayed = unplayable(**codec, own.filePath(movie),
            isNeeded(movie) ? std::optional(counted) : std::nullopt, deadline, stop);
        if (stop) {
            return std::unexpected(ClipsUnread{QStringLiteral("The check was stopped.")});
        }
        if (!unplayed) {
            continue;
        }
        const QString why = clips + QLatin1Char('/') + movie + QStringLiteral(": ") + unplayed->why;
        if (unplayed->readerDown || isNeeded(movie)) {
            return std::unexpected(ClipsUnread{why, unplayed->readerDown});
        }
        leftOut.append(why);
    }
    return leftOut;
}

} // namespace nemi

#include "cats/ClipCheck.h"

#include "cats/CatStore.h"
#include "core/clips/ClipLibrary.h"

#include <QDir>
#include <QPointer>

#include <optional>

namespace nemi {

namespace {

// Why the movie gives no first frame; nothing when it gives one.
std::optional<MovieFault> firstFrameFault(const MovieCodec& codec, const QString& path)
{
    const DecodeLimits limits;
    auto reader = codec.open(path, limits);
    if (!reader) {
        return reader.error();
    }
    const std::unique_ptr<BgraConverter> converter = codec.converter(limits);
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
    for (const QString& movie : movies) {
        if (stop) {
            return std::unexpected(ClipsUnread{QStringLiteral("The check was stopped.")});
        }
        const QString path = clips + QLatin1Char('/') + movie;
        if (const std::optional<MovieFault> fault = firstFrameFault(**codec, folder.filePath(path))) {
            return std::unexpected(
                ClipsUnread{path + QStringLiteral(": ") + describe(*fault), *fault == MovieFault::noReader});
        }
    }
    return {};
}

} // namespace nemi

#include "cats/PackDownload.h"

#include "cats/CatsLog.h"
#include "cats/ClipCheck.h"
#include "cats/FileFetch.h"
#include "cats/RemoveEntry.h"
#include "core/cats/CatCopy.h"
#include "core/cats/PackManifest.h"
#include "service/NemiAPI.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace nemi {

namespace {

Error notSaved()
{
    return Error{QStringLiteral("Couldn't save the cat's files.")};
}

// A listed path on one line of the log, quoted, with what cannot be seen
// (a line feed, U+FEFF) or is not ASCII spelt out.
QString printable(const QString& path)
{
    return QLatin1Char('"') + QString::fromLatin1(path.toUtf8().toPercentEncoding(" /")) + QLatin1Char('"');
}

} // namespace

PackDownload::PackDownload(QNetworkAccessManager& network, RemoteCat cat, QString root, DownloadLimits limits,
    ClipCheck* clips, CatDownloader::Progress progress, QObject* parent)
    : QObject(parent)
    , network_(network)
    , cat_(std::move(cat))
    , root_(std::move(root))
    , limits_(limits)
    , clips_(clips)
    , progress_(std::move(progress))
{
}

PackDownload::~PackDownload()
{
    if (done_ && !staging_.isEmpty()) {
        stopFetches();
        removeEntry(staging_);
    }
}

void PackDownload::start(Done done)
{
    done_ = std::move(done);
    PackManifest::Sorted sorted = PackManifest::sort(cat_.files);
    if (!sorted.unsafe.isEmpty()) {
        QStringList paths;
        for (const QString& path : sorted.unsafe) {
            paths.push_back(printable(path));
        }
        qCWarning(catsLog).noquote() << QStringLiteral("The cat \"%1\" lists files whose paths are not safe in its "
                                                       "folder; they were left out: %2").arg(cat_.id, paths.join(u", "));
    }
    if (sorted.sameFile) {
        qCWarning(catsLog).noquote() << QStringLiteral("The cat \"%1\" was not installed: its file %2 names the same "
                                                       "file as another it lists.").arg(cat_.id, printable(*sorted.sameFile));
        end(std::unexpected(Error{CatCopy::filesOverlap(cat_.name)}));
        return;
    }
    files_ = std::move(sorted.accepted);
    const auto refused = std::find_if(
        files_.begin(), files_.end(), [](const RemoteCat::File& file) { return !NemiAPI::mayTransfer(file.url); });
    if (refused != files_.end()) {
        notFetched(refused->path,
            {FileFetch::downloadFailure(refused->path),
                QStringLiteral("its address is neither https nor http to this machine")});
        return;
    }
    const QString staging = QDir(root_).filePath(
        PackManifest::stagingName(cat_.id, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!QDir().mkpath(staging)) {
        end(std::unexpected(notSaved()));
        return;
    }
    staging_ = staging;
    if (files_.empty()) {
        check();
        return;
    }
    for (std::size_t i = 0; i < kParallelFetches; ++i) {
        fetchNext();
    }
}

void PackDownload::fetchNext()
{
    if (next_ >= files_.size()) {
        return;
    }
    const RemoteCat::File& file = files_[next_++];
    auto* fetch = new FileFetch(
        network_, file.url, file.path, staging_ + QLatin1Char('/') + file.path, limits_,
        [this](std::int64_t bytes) {
            packBytes_ += bytes;
            return packBytes_ <= limits_.maxPackBytes;
        },
        this);
    fetch->start([this, fetch, path = file.path](std::optional<FileFetch::Failure> failure) {
        fetch->deleteLater();
        if (failure) {
            notFetched(path, std::move(*failure));
            return;
        }
        fileEnded();
    });
}

void PackDownload::notFetched(const QString& path, FileFetch::Failure failure)
{
    qCWarning(catsLog).noquote()
        << QStringLiteral("The cat \"%1\" was not installed: %2 didn't download: %3.").arg(cat_.id, printable(path), failure.why);
    end(std::unexpected(std::move(failure.sentence)));
}

void PackDownload::fileEnded()
{
    ++completed_;
    if (progress_) {
        progress_(static_cast<double>(completed_) / static_cast<double>(files_.size()));
    }
    if (completed_ == files_.size()) {
        check();
        return;
    }
    fetchNext();
}

void PackDownload::check()
{
    if (!clips_) {
        finish();
        return;
    }
    clips_->check(staging_, this, [this](const ClipsRead& read) { clipsRead(read); });
}

void PackDownload::clipsRead(const ClipsRead& read)
{
    if (!read) {
        qCWarning(catsLog).noquote()
            << QStringLiteral("The cat \"%1\" was not installed: %2").arg(cat_.id, read.error().message);
        end(std::unexpected(
            Error{read.error().readerDown ? CatCopy::notAddedNow(cat_.name) : CatCopy::notAdded(cat_.name)}));
        return;
    }
    if (!read->isEmpty()) {
        qCWarning(catsLog).noquote() << QStringLiteral("The cat \"%1\" is added without the clips it can't play: %2")
                                            .arg(cat_.id, read->join(QStringLiteral("; ")));
    }
    finish();
}

void PackDownload::finish()
{
    QSaveFile manifest(QDir(staging_).filePath(PackManifest::fileName));
    const QByteArray text = PackManifest::write(files_);
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(text) != text.size() || !manifest.commit()) {
        end(std::unexpected(notSaved()));
        return;
    }
    const QString folder = QDir(root_).filePath(cat_.id);
    removeEntry(folder);
    if (!QDir().rename(staging_, folder)) {
        end(std::unexpected(notSaved()));
        return;
    }
    end(QUrl::fromLocalFile(folder));
}

void PackDownload::end(Result<QUrl> result)
{
    if (!done_) {
        return;
    }
    stopFetches();
    if (!staging_.isEmpty()) {
        removeEntry(staging_);
    }
    std::exchange(done_, nullptr)(std::move(result));
}

void PackDownload::stopFetches()
{
    for (FileFetch* fetch : findChildren<FileFetch*>(Qt::FindDirectChildrenOnly)) {
        fetch->cancel();
    }
}

} // namespace nemi

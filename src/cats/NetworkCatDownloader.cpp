#include "cats/NetworkCatDownloader.h"

#include "cats/ClipCheck.h"
#include "cats/PackDownload.h"
#include "core/SafePathSegment.h"
#include "core/cats/PackManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace nemi {

namespace {

const QString kProfileFile = QStringLiteral("cat.json");

} // namespace

NetworkCatDownloader::NetworkCatDownloader(
    QNetworkAccessManager& network, DownloadLimits limits, ClipCheck* clips, QObject* parent)
    : QObject(parent)
    , network_(network)
    , limits_(limits)
    , clips_(clips)
{
}

NetworkCatDownloader::~NetworkCatDownloader() = default;

void NetworkCatDownloader::download(const RemoteCat& cat, const QUrl& root, Progress progress, Completion completion)
{
    // The id becomes a folder name beside every other cat's: "..", "" or
    // "a/b" would reach other folders when the old one is removed.
    if (!isSafePathSegment(cat.id)) {
        completion(failure(refusedIdMessage()));
        return;
    }
    const QString rootPath = root.toLocalFile();
    const QString folder = QDir::cleanPath(QDir(rootPath).filePath(cat.id));
    if (const auto joined = running_.find(folder); joined != running_.end()) {
        joined->second.waiting.push_back(std::move(completion));
        return;
    }
    if (isDownloaded(cat.id, root)) {
        completion(QUrl::fromLocalFile(folder));
        return;
    }
    auto* download = new PackDownload(network_, cat, rootPath, limits_, clips_, std::move(progress), this);
    running_.emplace(folder, Running{download, {std::move(completion)}});
    download->start([this, folder](Result<QUrl> result) { ended(folder, result); });
}

void NetworkCatDownloader::ended(const QString& key, const Result<QUrl>& folder)
{
    auto node = running_.extract(key);
    // Dropped once the attempt's own call has returned.
    node.mapped().download->deleteLater();
    // A caller told here may start the next attempt for the same cat.
    for (const Completion& completion : node.mapped().waiting) {
        completion(folder);
    }
}

bool NetworkCatDownloader::isDownloaded(const QString& id, const QUrl& root) const
{
    if (!isSafePathSegment(id)) {
        return false;
    }
    const QString folder = QDir(root.toLocalFile()).filePath(id) + QLatin1Char('/');
    QFile list(folder + PackManifest::fileName);
    if (!list.open(QIODevice::ReadOnly)) {
        return false;
    }
    const auto paths = PackManifest::read(list.readAll());
    if (!paths) {
        return false;
    }
    return std::all_of(paths->begin(), paths->end(), [&](const QString& path) {
        return QFileInfo::exists(folder + path);
    }) && QFileInfo::exists(folder + kProfileFile);
}

void NetworkCatDownloader::checkClips(const QString& id, const QUrl& root, const QObject* context, ClipsChecked done)
{
    if (!isSafePathSegment(id)) {
        done(std::unexpected(ClipsUnread{refusedIdMessage()}));
        return;
    }
    if (!clips_) {
        done({});
        return;
    }
    const QString folder = QDir(root.toLocalFile()).filePath(id);
    if (const std::optional<ClipsRead> passed = clips_->passedBefore(folder)) {
        done(*passed);
        return;
    }
    clips_->check(folder, context, std::move(done));
}

} // namespace nemi

#include "support/cats/FakeCatDownloader.h"

#include <QDir>
#include <QFile>

namespace nemi {

void FakeCatDownloader::download(const RemoteCat& cat, const QUrl& root, Progress progress, Completion completion)
{
    calls.push_back({cat, root, std::move(progress), std::move(completion)});
}

bool FakeCatDownloader::isDownloaded(const QString& id, const QUrl&) const
{
    return complete.contains(id);
}

void FakeCatDownloader::checkClips(const QString& id, const QUrl&, const QObject*, ClipsChecked done)
{
    if (holdsChecks) {
        heldChecks.push_back(std::move(done));
        return;
    }
    if (unreadable.contains(id)) {
        done(std::unexpected(ClipsUnread{QStringLiteral("Clips/idle-sit.mov: The clip can't be opened.")}));
        return;
    }
    done({});
}

void FakeCatDownloader::finish(std::size_t call, const QByteArray& catJson)
{
    const Call& c = calls.at(call);
    const QDir folder(QDir(c.root.toLocalFile()).filePath(c.cat.id));
    folder.mkpath(QStringLiteral("."));
    if (!catJson.isEmpty()) {
        QFile file(folder.filePath(QStringLiteral("cat.json")));
        file.open(QIODevice::WriteOnly);
        file.write(catJson);
    }
    complete.insert(c.cat.id);
    if (c.progress) {
        c.progress(1.0);
    }
    c.completion(QUrl::fromLocalFile(folder.path()));
}

void FakeCatDownloader::fail(std::size_t call, const QString& message)
{
    calls.at(call).completion(std::unexpected(Error{message}));
}

} // namespace nemi

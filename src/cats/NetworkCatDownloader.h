#pragma once

#include "cats/CatDownloader.h"
#include "cats/DownloadLimits.h"

#include <QObject>

#include <map>
#include <vector>

class QNetworkAccessManager;

namespace nemi {

class ClipCheck;
class PackDownload;

// Made cats from the service, over the program's network access manager on
// the GUI thread. One download runs per cat folder: a second caller for the
// same folder waits for the running one and gets its result, never its
// progress. An id that is not one safe folder name is refused before the
// disk is touched. A pack whose clips fail the clip check is refused once its
// files are in, and they are not kept; checked again before an adoption, its
// clips are not read again while they are the files that passed (the answer
// then comes at once). Completions and progress come on the GUI thread.
class NetworkCatDownloader final : public QObject, public CatDownloader {
    Q_OBJECT

public:
    // The network access manager and the check outlive this object. Without
    // a check every pack whose files arrive is taken, as the transfer's own
    // tests have it.
    explicit NetworkCatDownloader(QNetworkAccessManager& network, DownloadLimits limits = {},
        ClipCheck* clips = nullptr, QObject* parent = nullptr);
    ~NetworkCatDownloader() override;

    void download(const RemoteCat& cat, const QUrl& root, Progress progress, Completion completion) override;
    bool isDownloaded(const QString& id, const QUrl& root) const override;
    void checkClips(const QString& id, const QUrl& root, const QObject* context, ClipsChecked done) override;

private:
    struct Running {
        PackDownload* download = nullptr;
        std::vector<Completion> waiting;
    };

    void ended(const QString& key, const Result<QUrl>& folder);

    QNetworkAccessManager& network_;
    DownloadLimits limits_;
    ClipCheck* clips_;
    // By the cat folder's path.
    std::map<QString, Running> running_;
};

} // namespace nemi

#pragma once

#include "cats/CatDownloader.h"
#include "cats/DownloadLimits.h"

#include <QObject>

#include <map>
#include <vector>

class QNetworkAccessManager;

namespace nemi {

class PackDownload;

// Made cats from the service, over the program's network access manager on
// the GUI thread. One download runs per cat folder: a second caller for the
// same folder waits for the running one and gets its result, never its
// progress. An id that is not one safe folder name is refused before the
// disk is touched. Completions and progress come on the GUI thread.
class NetworkCatDownloader final : public QObject, public CatDownloader {
    Q_OBJECT

public:
    // The network access manager outlives this object.
    explicit NetworkCatDownloader(
        QNetworkAccessManager& network, DownloadLimits limits = {}, QObject* parent = nullptr);
    ~NetworkCatDownloader() override;

    void download(const RemoteCat& cat, const QUrl& root, Progress progress, Completion completion) override;
    bool isDownloaded(const QString& id, const QUrl& root) const override;

private:
    struct Running {
        PackDownload* download = nullptr;
        std::vector<Completion> waiting;
    };

    void ended(const QString& key, const Result<QUrl>& folder);

    QNetworkAccessManager& network_;
    DownloadLimits limits_;
    // By the cat folder's path.
    std::map<QString, Running> running_;
};

} // namespace nemi

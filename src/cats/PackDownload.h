#pragma once

#include "cats/CatDownloader.h"
#include "cats/DownloadLimits.h"
#include "cats/FileFetch.h"
#include "core/Result.h"
#include "core/protocol/RemoteCat.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace nemi {

class ClipCheck;

// One attempt at bringing a made cat's pack into its folder, all or nothing:
// the files gather in a hidden staging folder beside the cats, at most six
// fetched at once, started in list order; once all are in, the clip check
// (when given) reads the staged clips, the list ".files" is written last,
// and only then does the staging folder take the place of the cat's folder
// (the old one removed, the new one renamed). Any failure, a pack whose clips
// do not read among them, stops the other fetches, removes the staging
// folder and leaves the old folder as it was; a file that did not come is
// named in one log line with why.
// Files whose paths are not safe in the folder are left out, with one log
// line for the pack; two files that would be saved as one, a URL that is
// neither https nor http to this machine, fail the attempt before anything
// is written. GUI thread.
class PackDownload final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(Result<QUrl> folder)>;

    // The id must be one safe folder name (the caller checks it).
    // The check, when given, outlives this object.
    PackDownload(QNetworkAccessManager& network, RemoteCat cat, QString root, DownloadLimits limits, ClipCheck* clips,
        CatDownloader::Progress progress, QObject* parent = nullptr);
    // An attempt still running is dropped with its staging folder; `done` is
    // not called.
    ~PackDownload() override;

    // Runs until `done` is called, once; that may happen before start returns.
    void start(Done done);

    static constexpr std::size_t kParallelFetches = 6;

private:
    void fetchNext();
    void fileEnded();
    // The file did not come: one line for the log, and the attempt fails.
    void notFetched(const QString& path, FileFetch::Failure failure);
    void check();
    void clipsRead(const ClipsRead& read);
    void finish();
    void end(Result<QUrl> result);
    void stopFetches();

    QNetworkAccessManager& network_;
    RemoteCat cat_;
    QString root_;
    DownloadLimits limits_;
    ClipCheck* clips_;
    CatDownloader::Progress progress_;
    Done done_;
    std::vector<RemoteCat::File> files_;
    QString staging_;
    std::size_t next_ = 0;
    std::size_t completed_ = 0;
    std::int64_t packBytes_ = 0;
};

} // namespace nemi

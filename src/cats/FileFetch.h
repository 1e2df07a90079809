#pragma once

#include "cats/DownloadLimits.h"
#include "core/Result.h"

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace nemi {

// One file of a cat's pack: a plain GET whose body goes to its place in the
// staging folder as the bytes come, never held whole, and is put there only
// when the whole body came with a 2xx status. GUI thread, like the network
// access manager.
class FileFetch final : public QObject {
    Q_OBJECT

public:
    // Asked with each chunk's size before it is written; false stops the
    // fetch as a failed download (the pack's own cap).
    using Budget = std::function<bool(std::int64_t bytes)>;
    // Why a file did not come: the sentence for the person, naming the file
    // as the service listed it, and what went wrong, for the log ("the
    // service answered 404").
    struct Failure {
        Error sentence;
        QString why;
    };
    // Nothing when the file is in place, else why not. Called once, never
    // from `start`.
    using Done = std::function<void(std::optional<Failure> failure)>;

    // `path` is the file's path as listed, `destination` where it goes.
    FileFetch(QNetworkAccessManager& network, QUrl url, QString path, QString destination, const DownloadLimits& limits,
        Budget budget, QObject* parent = nullptr);
    ~FileFetch() override;

    void start(Done done);

    // Stops a fetch that is still running without a word: its file is
    // dropped and `done` is never called.
    void cancel();

    static Error downloadFailure(const QString& path);

private:
    void take();
    void redirected(const QUrl& url);
    void finished();
    void fail(QString why);
    void end(std::optional<Failure> failure);
    bool accepted() const;
    // What the reply's end says of a body that did not come whole.
    QString replyFault() const;

    QNetworkAccessManager& network_;
    QUrl url_;
    QString path_;
    DownloadLimits limits_;
    Budget budget_;
    Done done_;
    QSaveFile file_;
    QPointer<QNetworkReply> reply_;
    std::int64_t received_ = 0;
};

} // namespace nemi

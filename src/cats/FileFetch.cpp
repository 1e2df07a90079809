#include "cats/FileFetch.h"

#include "service/NemiAPI.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace nemi {

namespace {

// What the network layer may hold of one reply before it stops reading from
// the socket: six fetches at once stay well under a few megabytes.
constexpr qint64 kReadBuffer = 256 * 1024;
constexpr qint64 kChunk = 64 * 1024;

Error saveFailure(const QString& path)
{
    return Error{QStringLiteral("Couldn't save ") + path + QLatin1Char('.')};
}

} // namespace

Error FileFetch::downloadFailure(const QString& path)
{
    return Error{QStringLiteral("Couldn't download ") + path + QLatin1Char('.')};
}

FileFetch::FileFetch(QNetworkAccessManager& network, QUrl url, QString path, QString destination,
    const DownloadLimits& limits, Budget budget, QObject* parent)
    : QObject(parent)
    , network_(network)
    , url_(std::move(url))
    , path_(std::move(path))
    , limits_(limits)
    , budget_(std::move(budget))
    , file_(destination)
{
}

void FileFetch::start(Done done)
{
    done_ = std::move(done);
    // The body is written into a file that takes its name only once it is
    // whole; a failure to make it is reported from the event loop like
    // every other end.
    if (!QDir().mkpath(QFileInfo(file_.fileName()).path()) || !file_.open(QIODevice::WriteOnly)) {
        QMetaObject::invokeMethod(
            this, [this] { end(saveFailure(path_)); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url_);
    request.setTransferTimeout(static_cast<int>(limits_.transferTimeout.count()));
    // Every hop of a redirect is held to the same rule as the first URL.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    reply_ = network_.get(request);
    reply_->setReadBufferSize(kReadBuffer);
    connect(reply_, &QNetworkReply::readyRead, this, &FileFetch::take);
    connect(reply_, &QNetworkReply::redirected, this, &FileFetch::redirected);
    connect(reply_, &QNetworkReply::finished, this, &FileFetch::finished);
}

FileFetch::~FileFetch()
{
    cancel();
}

void FileFetch::cancel()
{
    done_ = nullptr;
    end(std::nullopt);
}

bool FileFetch::accepted() const
{
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

void FileFetch::take()
{
    while (reply_ && reply_->bytesAvailable() > 0) {
        const QByteArray chunk = reply_->read(kChunk);
        // An error page is read and dropped; its status fails the fetch.
        if (!accepted()) {
            continue;
        }
        received_ += chunk.size();
        if (received_ > limits_.maxFileBytes || !budget_(chunk.size())) {
            end(downloadFailure(path_));
            return;
        }
        if (file_.write(chunk) != chunk.size()) {
            end(saveFailure(path_));
            return;
        }
    }
}

void FileFetch::redirected(const QUrl& url)
{
    if (!NemiAPI::mayTransfer(url)) {
        end(downloadFailure(path_));
        return;
    }
    Q_EMIT reply_->redirectAllowed();
}

void FileFetch::finished()
{
    take();
    if (!reply_) {
        return;
    }
    // A body cut short carries a 2xx status and an error.
    if (reply_->error() != QNetworkReply::NoError || !accepted()) {
        end(downloadFailure(path_));
        return;
    }
    end(file_.commit() ? std::nullopt : std::optional(saveFailure(path_)));
}

void FileFetch::end(std::optional<Error> failure)
{
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // A committed file is closed already; any other is dropped.
    file_.cancelWriting();
    if (Done done = std::exchange(done_, nullptr)) {
        done(std::move(failure));
    }
}

} // namespace nemi

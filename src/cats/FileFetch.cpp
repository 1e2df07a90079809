#include "cats/FileFetch.h"

#include "service/NemiAPI.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>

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

// Seconds as a person reads them: "60", "0.3".
QString secondsText(std::chrono::milliseconds time)
{
    return QString::number(static_cast<double>(time.count()) / 1000.0);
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
            this,
            [this] { end(Failure{saveFailure(path_), QStringLiteral("it can't be written: ") + file_.errorString()}); },
            Qt::QueuedConnection);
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
        if (received_ > limits_.maxFileBytes) {
            fail(QStringLiteral("it is larger than %1 bytes").arg(limits_.maxFileBytes));
            return;
        }
        if (!budget_(chunk.size())) {
            fail(QStringLiteral("the cat's files are larger than %1 bytes in all").arg(limits_.maxPackBytes));
            return;
        }
        if (file_.write(chunk) != chunk.size()) {
            end(Failure{saveFailure(path_), QStringLiteral("it can't be written: ") + file_.errorString()});
            return;
        }
    }
}

void FileFetch::redirected(const QUrl& url)
{
    if (!NemiAPI::mayTransfer(url)) {
        // The address itself may carry a signature: only its kind is told.
        fail(QStringLiteral("the service sent it on to an address that is neither https nor http to this machine"));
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
    if (reply_->error() != QNetworkReply::NoError || !accepted()) {
        fail(replyFault());
        return;
    }
    if (!file_.commit()) {
        end(Failure{saveFailure(path_), QStringLiteral("it can't be written: ") + file_.errorString()});
        return;
    }
    end(std::nullopt);
}

QString FileFetch::replyFault() const
{
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !accepted()) {
        return QStringLiteral("the service answered %1").arg(status.toInt());
    }
    const QNetworkReply::NetworkError error = reply_->error();
    // This fetch aborts its reply only after letting go of it: a reply that
    // ends cancelled was ended by its transfer time-out.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        return QStringLiteral("nothing came for %1 s").arg(secondsText(limits_.transferTimeout));
    }
    // The reply's own error text names the address, which may carry a
    // signature, so only the kind of error is told.
    const QString kind = QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
    // A body cut short carries a 2xx status and an error.
    if (accepted()) {
        return QStringLiteral("it was cut short after %1 bytes (%2)").arg(received_).arg(kind);
    }
    return QStringLiteral("the connection failed (%1)").arg(kind);
}

void FileFetch::fail(QString why)
{
    end(Failure{downloadFailure(path_), std::move(why)});
}

void FileFetch::end(std::optional<Failure> failure)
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

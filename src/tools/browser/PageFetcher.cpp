#include "tools/browser/PageFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace nemi {

namespace {

// How soon a wait notices that its call was stopped.
constexpr auto cancelSlice = std::chrono::milliseconds(50);

// Where a reply's body meets its waiter; shared, as either may go first.
struct Box {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::optional<QByteArray> body;

};

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest made(url);
    made.setTransferTimeout(PageFetcher::requestTimeoutMs);
    made.setHeader(QNetworkRequest::UserAgentHeader, PageFetcher::userAgent);
    return made;
}

} // namespace

const QByteArray PageFetcher::userAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/128.0.0.0 Safari/537.36");

PageFetcher::PageFetcher()
    : network_(new QNetworkAccessManager)
{
    thread_.setObjectName(QStringLiteral("page fetcher"));
    network_->moveToThread(&thread_);
}

PageFetcher::~PageFetcher()
{
    if (!thread_.isRunning()) {
        delete network_;
        return;
    }
    QMetaObject::invokeMethod(network_, [network = network_] { delete network; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

std::optional<QByteArray> PageFetcher::get(const QUrl& url, const CancelToken& cancel)
{
    QNetworkRequest made = request(url);
    made.setRawHeader(QByteArrayLiteral("Accept-Language"), QByteArrayLiteral("en-US,en;q=0.9"));
    return send(made, std::nullopt, cancel);
}

std::optional<QByteArray> PageFetcher::postJSON(const QUrl& url, const QByteArray& json, const CancelToken& cancel)
{
    QNetworkRequest made = request(url);
    made.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return send(made, json, cancel);
}

std::optional<QByteArray> PageFetcher::send(
    const QNetworkRequest& request, const std::optional<QByteArray>& body, const CancelToken& cancel)
{
    std::call_once(started_, [this] { thread_.start(); });
    const auto box = std::make_shared<Box>();
    QMetaObject::invokeMethod(network_, [network = network_, request, body, box] {
        QNetworkReply* reply = body ? network->post(request, *body) : network->get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, box] {
            QByteArray read = reply->readAll();
            reply->deleteLater();
            const std::lock_guard hold(box->lock);
            // A failed request that brought nothing has no body; an error
            // page is still a page.
            if (!read.isEmpty() || reply->error() == QNetworkReply::NoError) {
                box->body = std::move(read);
            }
            box->done = true;
            box->changed.notify_all();
        });
    });
    // Looked at in slices, as the token may be cancelled meanwhile.
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(waitTime));
    std::unique_lock hold(box->lock);
    while (!box->done && !cancel.isCancelled() && std::chrono::steady_clock::now() < deadline) {
        box->changed.wait_until(hold, std::min<std::chrono::steady_clock::time_point>(deadline, std::chrono::steady_clock::now() + cancelSlice));
    }
    return box->done ? box->body : std::nullopt;
}

} // namespace nemi

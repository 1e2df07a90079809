#pragma once

#include "platform/CancelToken.h"

#include <QByteArray>
#include <QThread>
#include <QUrl>

#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace nemi {

// Blocking web requests for the tools on the executor queue, which has no
// event loop: the requests run on a thread of this fetcher's own, started
// with the first request, and the caller waits for the body at most waitTime. A request that ends later is
// left to finish and its body dropped. The HTTP status is not looked at: a
// page is its body, whatever the status; no body is none.
class PageFetcher {
public:
    static constexpr int requestTimeoutMs = 8000;
    static constexpr double waitTime = 8.5;
    // The requests look like a desktop browser's, as the site serves its
    // full pages only to browsers.
    static const QByteArray userAgent;

    PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;
    ~PageFetcher();

    // A page, in English.
    std::optional<QByteArray> get(const QUrl& url, const CancelToken& cancel);
    // A JSON request's reply.
    std::optional<QByteArray> postJSON(const QUrl& url, const QByteArray& json, const CancelToken& cancel);

private:
    std::optional<QByteArray> send(const QNetworkRequest& request, const std::optional<QByteArray>& body,
        const CancelToken& cancel);

    std::once_flag started_;
    QThread thread_;
    QNetworkAccessManager* network_;
};

} // namespace nemi

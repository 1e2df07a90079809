#include "platform/linux/NetworkImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace nemi {

NetworkImageLoader::NetworkImageLoader(QObject* parent)
    : QObject(parent)
{
    // A redirect may not lead from https to http; Qt follows no other scheme.
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkImageLoader::~NetworkImageLoader()
{
    for (auto& [token, entry] : pending_) {
        entry.first->disconnect(this);
        entry.first->abort();
        entry.first->deleteLater();
    }
}

std::optional<ImageLoader::Token> NetworkImageLoader::load(const QUrl& address, Done done)
{
    if (!reads(address)) {
        return std::nullopt;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = network_.get(request);
    const Token token = ++next_;
    pending_.emplace(token, std::make_pair(reply, std::move(done)));
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > maximumBytes || total > maximumBytes) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, token, reply] { finish(token, reply); });
    return token;
}

void NetworkImageLoader::cancel(Token token)
{
    const auto found = pending_.find(token);
    if (found == pending_.end()) {
        return;
    }
    QNetworkReply* reply = found->second.first;
    pending_.erase(found);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkImageLoader::finish(Token token, QNetworkReply* reply)
{
    reply->deleteLater();
    const auto found = pending_.find(token);
    if (found == pending_.end()) {
        return;
    }
    Done done = std::move(found->second.second);
    pending_.erase(found);
    std::optional<QImage> image;
    if (reply->error() == QNetworkReply::NoError) {
        QByteArray bytes = reply->readAll();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // The reader's own allocation limit is the whole process's: the
        // picture's stated size is checked here instead, before decoding.
        const QSize stated = reader.size();
        const qint64 statedBytes = qint64{stated.width()} * stated.height() * 4;
        if (stated.isValid() && statedBytes <= qint64{decodeLimitMegabytes} * 1024 * 1024) {
            QImage decoded = reader.read();
            if (!decoded.isNull()) {
                image = std::move(decoded);
            }
        }
    }
    done(std::move(image));
}

} // namespace nemi

#pragma once

#include "platform/ImageLoader.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <map>

class QNetworkReply;

namespace nemi {

// Fetches pictures over a network access manager of its own, so no header,
// cookie or credential of the service's client ever goes with them. A
// picture larger than the bounds below is refused rather than held or
// decoded whole. Main thread only.
class NetworkImageLoader final : public QObject, public ImageLoader {
    Q_OBJECT

public:
    // The most bytes fetched, and the most memory a decode may take.
    static constexpr qint64 maximumBytes = 16LL * 1024 * 1024;
    static constexpr int decodeLimitMegabytes = 64;

    explicit NetworkImageLoader(QObject* parent = nullptr);
    ~NetworkImageLoader() override;

    std::optional<Token> load(const QUrl& address, Done done) override;
    void cancel(Token token) override;

private:
    void finish(Token token, QNetworkReply* reply);

    QNetworkAccessManager network_;
    Token next_ = 0;
    std::map<Token, std::pair<QNetworkReply*, Done>> pending_;
};

} // namespace nemi

#pragma once

#include "core/Result.h"
#include "core/protocol/AccountRecords.h"
#include "core/protocol/CatJob.h"
#include "core/protocol/Catalog.h"
#include "core/protocol/Conversation.h"
#include "core/protocol/RemoteCat.h"
#include "core/protocol/ServiceFailure.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace nemi {

class TokenStore;

// The HTTP client of the Nemi service. A cheap value: each service that
// talks to Nemi holds its own copy. Requests are asynchronous; completions
// run on the thread of the network access manager (the GUI thread), once.
class NemiAPI {
public:
    // The one error of service calls; the message is ready to show.
    using Failure = ServiceFailure;

    struct QueryItem {
        QString name;
        std::optional<QString> value;
    };
    using Query = std::vector<QueryItem>;

    template <typename T>
    using Completion = std::function<void(Result<T, Failure>)>;
    template <typename T>
    using Decoder = Result<T> (*)(const QJsonValue&, const QString&);

    QUrl baseURL;
    QString client; // the "X-Nemi-Client" tag
    TokenStore* tokens = nullptr;
    QNetworkAccessManager* network = nullptr;

    // The tag this device sends: it says what the device is.
    static QString clientTag() { return QStringLiteral("linux"); }

    // The base URL: "NEMI_API" when set (even empty), else the "NemiAPIURL"
    // setting; empty or nothing gives http://127.0.0.1:8787.
    static QUrl configuredURL(const std::optional<QString>& environmentValue, const std::optional<QString>& settingValue);
    // The same with "NEMI_API" read from this process's environment.
    static QUrl configuredURL(const std::optional<QString>& settingValue);

    // The agent socket: wss for an https base, else ws; path "/v1/agent".
    QUrl socketURL() const;

    // The base URL with path appended (a path prefix of the base is kept) and
    // the query items, if any.
    QUrl url(const QString& path, const Query& query = {}) const;

    // The session token, or nothing when signed out.
    std::optional<QString> token() const;

    // Whether a bearer token may travel to this URL: only encrypted, or in
    // the clear to this machine.
    static bool mayCarryToken(const QUrl& url);
    // Whether files may be fetched from or sent to this URL: https, or http
    // to this machine (file:, qrc: and data: would reach what no service
    // should).
    static bool mayTransfer(const QUrl& url);

    // A token is stored but the address may not carry it (plain http to
    // another machine): the service cannot know who asks.
    static bool withholdsToken(const NemiAPI& api);
    static QString withheldTokenMessage() { return ServiceFailure::withheldToken().message; }

    // Ids and names from the service go into a path as one percent-encoded
    // segment; one that could step out of its place is refused.
    static std::optional<QString> pathSegment(const QString& id);

    // The failure a non-2xx reply stands for.
    static Failure failure(int status, const QByteArray& body);

    // One request: client and bearer headers, the 401 rule, failures turned
    // into sentences, a 2xx body read as one JSON document by decode.
    template <typename T>
    void send(const QString& method, const QString& path, const Query& query, const std::optional<QJsonObject>& body,
        Decoder<T> decode, Completion<T> done) const
    {
        sendDocument(method, path, query, body, [decode, done = std::move(done)](Result<Reply, Failure> reply) {
            if (!reply) {
                done(std::unexpected(reply.error()));
                return;
            }
            auto decoded = decode(reply->document, QString());
            if (!decoded) {
                done(std::unexpected(unexpectedReply(reply->status)));
                return;
            }
            done(std::move(*decoded));
        });
    }

    // PUT of raw bytes to a presigned URL, with neither client nor bearer
    // header; a URL that may not be sent to fails as a refused upload.
    void upload(const QByteArray& bytes, const QUrl& to, const QString& contentType, Completion<std::monostate> done) const;

    // Account.
    void me(Completion<Me> done) const;
    void signUp(const QString& email, const QString& password, const std::optional<QString>& name,
        Completion<SignIn> done) const;
    void logIn(const QString& email, const QString& password, Completion<SignIn> done) const;
    void exchange(const QString& code, Completion<SignIn> done) const;
    void signOut(Completion<Empty> done) const;

    // Conversations.
    void conversations(Completion<ConversationList> done) const;
    void conversation(const QString& id, std::optional<std::int64_t> limit, Completion<ConversationDetail> done) const;
    void renameConversation(const QString& id, const QString& title, Completion<Empty> done) const;
    void deleteConversation(const QString& id, Completion<Empty> done) const;

    // Cats.
    void catalog(Completion<Catalog> done) const;
    void jobs(Completion<std::vector<CatJob>> done) const;
    void job(const QString& id, Completion<CatJob> done) const;
    void createJob(const QString& name, const QString& description, bool withPhoto, Completion<CreatedJob> done) const;
    void startJob(const QString& id, Completion<std::optional<CatJob>> done) const;
    void redrawStill(const QString& id, const QString& pose, Completion<std::optional<CatJob>> done) const;
    void shootClips(const QString& id, Completion<std::optional<CatJob>> done) const;
    void retryClip(const QString& id, const QString& clip, Completion<std::optional<CatJob>> done) const;
    void deleteJob(const QString& id, Completion<Empty> done) const;
    void cats(Completion<std::vector<RemoteCat>> done) const;
    void cat(const QString& id, Completion<RemoteCat> done) const;

    static QString connectionFailureMessage() { return QStringLiteral("Can't reach Nemi right now. Check your connection."); }
    static Failure uploadFailure()
    {
        return Failure{QStringLiteral("The upload didn't go through. Try again."), 0, std::nullopt};
    }
    static Failure unexpectedReply(int status)
    {
        return Failure{QStringLiteral("Unexpected reply from Nemi."), status, std::nullopt};
    }

private:
    struct Reply {
        int status = 0;
        QJsonValue document;
    };

    void sendDocument(const QString& method, const QString& path, const Query& query,
        const std::optional<QJsonObject>& body, std::function<void(Result<Reply, Failure>)> done) const;

    // A request under /v1/<collection>/<id><rest>, refused before sending when
    // the id could not stand as one segment.
    template <typename T>
    void sendFor(const QString& method, const QString& collection, const QString& id, const QString& rest,
        const Query& query, const std::optional<QJsonObject>& body, Decoder<T> decode, Completion<T> done) const
    {
        const auto segment = pathSegment(id);
        if (!segment) {
            done(std::unexpected(refusedId()));
            return;
        }
        send<T>(method, collection + QLatin1Char('/') + *segment + rest, query, body, decode, std::move(done));
    }

    static Failure refusedId() { return Failure{QStringLiteral("That request wasn't valid."), 0, std::nullopt}; }
};

} // namespace nemi

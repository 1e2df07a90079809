#include "service/NemiAPI.h"

#include "core/json/JsonParse.h"
#include "core/json/JsonReader.h"
#include "service/ServiceLog.h"
#include "service/TokenStore.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace nemi {

namespace {

constexpr int requestTimeoutMs = 30000;
constexpr int uploadTimeoutMs = 60000;

// Only these answer 401 for a wrong password rather than a stale token.
bool isCredentialPath(const QString& path)
{
    return path == QLatin1String("/v1/auth/login") || path == QLatin1String("/v1/auth/signup");
}

// Any JSON document, scalars and null included; nothing for bytes that are
// not exactly one JSON value (an empty body among them).
std::optional<QJsonValue> parseDocument(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument wrapped = parseJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1) {
        return std::nullopt;
    }
    return wrapped.array().at(0);
}

std::optional<int> httpStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return std::nullopt;
    }
    return status.toInt();
}

// No status and an error: the request got no answer. No status without an
// error is an answer that is not HTTP, which is judged as status 0.
bool transportFailed(const QNetworkReply& reply, const std::optional<int>& status)
{
    return !status && reply.error() != QNetworkReply::NoError;
}

template <typename T>
Result<std::vector<T>> decodeWrapped(const QJsonValue& value, const QString& key, JsonReader::ElementDecoder<T> decode)
{
    auto reader = JsonReader::object(value);
    NEMI_TRY(reader);
    std::vector<T> items = reader->list<T>(key, decode);
    return reader->finish(std::move(items));
}

Result<std::vector<CatJob>> decodeJobList(const QJsonValue& value, const QString&)
{
    return decodeWrapped<CatJob>(value, QStringLiteral("jobs"), &CatJob::decode);
}

Result<std::vector<RemoteCat>> decodeCatList(const QJsonValue& value, const QString&)
{
    return decodeWrapped<RemoteCat>(value, QStringLiteral("cats"), &RemoteCat::decode);
}

QString get()
{
    return QStringLiteral("GET");
}

QString post()
{
    return QStringLiteral("POST");
}

QString catsPath()
{
    return QStringLiteral("/v1/cats");
}

QString jobsPath()
{
    return QStringLiteral("/v1/cats/jobs");
}

QString conversationsPath()
{
    return QStringLiteral("/v1/conversations");
}

} // namespace

QUrl NemiAPI::configuredURL(const std::optional<QString>& environmentValue, const std::optional<QString>& settingValue)
{
    const std::optional<QString>& candidate = environmentValue ? environmentValue : settingValue;
    if (candidate && !candidate->isEmpty()) {
        return QUrl(*candidate);
    }
    return QUrl(QStringLiteral("http://127.0.0.1:8787"));
}

QUrl NemiAPI::configuredURL(const std::optional<QString>& settingValue)
{
    const std::optional<QString> environmentValue = qEnvironmentVariableIsSet("NEMI_API")
        ? std::optional<QString>(qEnvironmentVariable("NEMI_API"))
        : std::nullopt;
    return configuredURL(environmentValue, settingValue);
}

QUrl NemiAPI::socketURL() const
{
    QUrl socket = baseURL;
    socket.setScheme(baseURL.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    socket.setPath(QStringLiteral("/v1/agent"));
    return socket;
}

QUrl NemiAPI::url(const QString& path, const Query& query) const
{
    QUrl joined = baseURL;
    QString prefix = baseURL.path(QUrl::FullyEncoded);
    while (prefix.endsWith(QLatin1Char('/'))) {
        prefix.chop(1);
    }
    joined.setPath(prefix + path, QUrl::TolerantMode);
    if (!query.empty()) {
        QUrlQuery items;
        for (const QueryItem& item : query) {
            items.addQueryItem(item.name, item.value.value_or(QString()));
        }
        joined.setQuery(items);
    }
    return joined;
}

std::optional<QString> NemiAPI::token() const
{
    return tokens ? tokens->token() : std::nullopt;
}

bool NemiAPI::withholdsToken(const NemiAPI& api)
{
    return !mayCarryToken(api.baseURL) && api.token().has_value();
}

bool NemiAPI::mayCarryToken(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) {
        return true;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("ws")) {
        return false;
    }
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool NemiAPI::mayTransfer(const QUrl& url)
{
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && mayCarryToken(url);
}

std::optional<QString> NemiAPI::pathSegment(const QString& id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1String("..")) || id.contains(QLatin1Char('?'))
        || id.contains(QLatin1Char('#'))) {
        return std::nullopt;
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

NemiAPI::Failure NemiAPI::failure(int status, const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    std::optional<QString> code;
    QString message = QStringLiteral("Nemi said %1.").arg(status);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        if (object.value(QStringLiteral("code")).isString()) {
            code = object.value(QStringLiteral("code")).toString();
        }
        const QJsonValue error = object.value(QStringLiteral("error"));
        if (error.isString() && !error.toString().isEmpty()) {
            message = error.toString();
        } else if (object.contains(QStringLiteral("detail"))) {
            message = QStringLiteral("That request wasn't valid.");
        }
    }
    return Failure{message, status, code};
}

void NemiAPI::sendDocument(const QString& method, const QString& path, const Query& query,
    const std::optional<QJsonObject>& body, std::function<void(Result<Reply, Failure>)> done) const
{
    QNetworkRequest request(url(path, query));
    request.setTransferTimeout(requestTimeoutMs);
    // A redirect elsewhere must not take the bearer token along.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("X-Nemi-Client", client.toUtf8());
    QByteArray bytes;
    if (body) {
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    const std::optional<QString> storedToken = token();
    const bool carried = storedToken && mayCarryToken(request.url());
    if (carried) {
        request.setRawHeader("Authorization", "Bearer " + storedToken->toUtf8());
    }
    const std::optional<QString> sentToken = carried ? storedToken : std::nullopt;
    const bool withheld = storedToken && !carried;
    QNetworkReply* reply = body ? network->sendCustomRequest(request, method.toLatin1(), bytes)
                                : network->sendCustomRequest(request, method.toLatin1());
    TokenStore* store = tokens;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, path, sentToken, withheld, store, done = std::move(done)] {
        reply->deleteLater();
        const auto httpReply = httpStatus(*reply);
        if (transportFailed(*reply, httpReply)) {
            qCWarning(serviceLog).noquote() << path << "got no answer:" << reply->errorString();
            done(std::unexpected(Failure{connectionFailureMessage(), 0, std::nullopt}));
            return;
        }
        const int status = httpReply.value_or(0);
        const QByteArray answer = reply->readAll();
        if (status >= 200 && status <= 299) {
            const auto document = parseDocument(answer);
            if (!document) {
                qCWarning(serviceLog).noquote() << path << "was answered with something not JSON";
                done(std::unexpected(unexpectedReply(status)));
                return;
            }
            done(Reply{status, *document});
            return;
        }
        // The status and the service's code say why; its words may quote what was sent.
        const std::optional<QString> code = failure(status, answer).code;
        qCWarning(serviceLog).noquote() << path << "was refused:"
                                        << QString::number(status) + (code ? u' ' + *code : QString());
        // A token replaced by a newer sign-in while this request was out
        // stays: only the token this request sent is known to be stale. A
        // token the request withheld was never judged and stays too.
        if (status == 401 && withheld && !isCredentialPath(path)) {
            done(std::unexpected(ServiceFailure::withheldToken()));
            return;
        }
        if (status == 401 && !isCredentialPath(path) && store && sentToken && store->token() == sentToken) {
            store->clear();
        }
        done(std::unexpected(failure(status, answer)));
    });
}

void NemiAPI::upload(const QByteArray& bytes, const QUrl& to, const QString& contentType,
    Completion<std::monostate> done) const
{
    if (!mayTransfer(to)) {
        qCWarning(serviceLog) << "An upload was not sent: its address is neither https nor on this machine";
        done(std::unexpected(uploadFailure()));
        return;
    }
    QNetworkRequest request(to);
    request.setTransferTimeout(uploadTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    QNetworkReply* reply = network->put(request, bytes);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        const auto status = httpStatus(*reply);
        // Never the address: a presigned one carries its signature.
        if (transportFailed(*reply, status)) {
            qCWarning(serviceLog) << "An upload got no answer:" << reply->error();
            done(std::unexpected(Failure{connectionFailureMessage(), 0, std::nullopt}));
            return;
        }
        if (!status || *status < 200 || *status > 299) {
            qCWarning(serviceLog) << "An upload was refused:" << status.value_or(0);
            done(std::unexpected(uploadFailure()));
            return;
        }
        done(std::monostate{});
    });
}

void NemiAPI::me(Completion<Me> done) const
{
    send<Me>(get(), QStringLiteral("/v1/me"), {}, std::nullopt, &Me::decode, std::move(done));
}

void NemiAPI::signUp(const QString& email, const QString& password, const std::optional<QString>& name,
    Completion<SignIn> done) const
{
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    if (name && !name->isEmpty()) {
        body.insert(QStringLiteral("name"), *name);
    }
    send<SignIn>(post(), QStringLiteral("/v1/auth/signup"), {}, body, &SignIn::decode, std::move(done));
}

void NemiAPI::logIn(const QString& email, const QString& password, Completion<SignIn> done) const
{
    send<SignIn>(post(), QStringLiteral("/v1/auth/login"), {},
        QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, &SignIn::decode,
        std::move(done));
}

void NemiAPI::exchange(const QString& code, Completion<SignIn> done) const
{
    send<SignIn>(post(), QStringLiteral("/v1/auth/exchange"), {}, QJsonObject{{QStringLiteral("code"), code}},
        &SignIn::decode, std::move(done));
}

void NemiAPI::signOut(Completion<Empty> done) const
{
    send<Empty>(post(), QStringLiteral("/v1/auth/signout"), {}, QJsonObject{}, &Empty::decode, std::move(done));
}

void NemiAPI::conversations(Completion<ConversationList> done) const
{
    send<ConversationList>(get(), conversationsPath(), {}, std::nullopt, &ConversationList::decode, std::move(done));
}

void NemiAPI::conversation(const QString& id, std::optional<std::int64_t> limit, Completion<ConversationDetail> done) const
{
    Query query;
    if (limit) {
        query.push_back({QStringLiteral("limit"), QString::number(*limit)});
    }
    sendFor<ConversationDetail>(get(), conversationsPath(), id, {}, query, std::nullopt, &ConversationDetail::decode,
        std::move(done));
}

void NemiAPI::renameConversation(const QString& id, const QString& title, Completion<Empty> done) const
{
    sendFor<Empty>(QStringLiteral("PATCH"), conversationsPath(), id, {}, {},
        QJsonObject{{QStringLiteral("title"), title}}, &Empty::decode, std::move(done));
}

void NemiAPI::deleteConversation(const QString& id, Completion<Empty> done) const
{
    sendFor<Empty>(QStringLiteral("DELETE"), conversationsPath(), id, {}, {}, std::nullopt, &Empty::decode,
        std::move(done));
}

void NemiAPI::catalog(Completion<Catalog> done) const
{
    send<Catalog>(get(), QStringLiteral("/v1/cats/catalog"), {}, std::nullopt, &Catalog::decode, std::move(done));
}

void NemiAPI::jobs(Completion<std::vector<CatJob>> done) const
{
    send<std::vector<CatJob>>(get(), jobsPath(), {}, std::nullopt, &decodeJobList, std::move(done));
}

void NemiAPI::job(const QString& id, Completion<CatJob> done) const
{
    sendFor<CatJob>(get(), jobsPath(), id, {}, {}, std::nullopt, &CatJob::decode, std::move(done));
}

void NemiAPI::createJob(const QString& name, const QString& description, bool withPhoto, Completion<CreatedJob> done) const
{
    QJsonObject body{
        {QStringLiteral("name"), name}, {QStringLiteral("description"), description}, {QStringLiteral("autoShoot"), false}};
    if (withPhoto) {
        body.insert(QStringLiteral("photo"), QStringLiteral("image/jpeg"));
    }
    send<CreatedJob>(post(), jobsPath(), {}, body, &CreatedJob::decode, std::move(done));
}

void NemiAPI::startJob(const QString& id, Completion<std::optional<CatJob>> done) const
{
    sendFor<std::optional<CatJob>>(post(), jobsPath(), id, QStringLiteral("/start"), {}, QJsonObject{},
        &CatJob::decodeOptional, std::move(done));
}

void NemiAPI::redrawStill(const QString& id, const QString& pose, Completion<std::optional<CatJob>> done) const
{
    sendFor<std::optional<CatJob>>(post(), jobsPath(), id, QStringLiteral("/stills"), {},
        QJsonObject{{QStringLiteral("poses"), QJsonArray{pose}}}, &CatJob::decodeOptional, std::move(done));
}

void NemiAPI::shootClips(const QString& id, Completion<std::optional<CatJob>> done) const
{
    sendFor<std::optional<CatJob>>(post(), jobsPath(), id, QStringLiteral("/shoot"), {}, QJsonObject{},
        &CatJob::decodeOptional, std::move(done));
}

void NemiAPI::retryClip(const QString& id, const QString& clip, Completion<std::optional<CatJob>> done) const
{
    const auto clipSegment = pathSegment(clip);
    if (!clipSegment) {
        done(std::unexpected(refusedId()));
        return;
    }
    sendFor<std::optional<CatJob>>(post(), jobsPath(), id, QStringLiteral("/clips/") + *clipSegment + QStringLiteral("/retry"),
        {}, QJsonObject{}, &CatJob::decodeOptional, std::move(done));
}

void NemiAPI::deleteJob(const QString& id, Completion<Empty> done) const
{
    sendFor<Empty>(QStringLiteral("DELETE"), jobsPath(), id, {}, {}, std::nullopt, &Empty::decode, std::move(done));
}

void NemiAPI::cats(Completion<std::vector<RemoteCat>> done) const
{
    send<std::vector<RemoteCat>>(get(), catsPath(), {}, std::nullopt, &decodeCatList, std::move(done));
}

void NemiAPI::cat(const QString& id, Completion<RemoteCat> done) const
{
    sendFor<RemoteCat>(get(), catsPath(), id, {}, {}, std::nullopt, &RemoteCat::decode, std::move(done));
}

} // namespace nemi

#include "standin/HttpService.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace nemi::standin {

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

QString key(const QString& method, const QString& path)
{
    return method + QLatin1Char(' ') + path;
}

} // namespace

bool HttpService::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QByteArray HttpService::Request::header(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool HttpService::listenOnLoopback(quint16 port)
{
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QUrl HttpService::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void HttpService::script(const QString& method, const QString& path, Reply reply)
{
    route(method, path, [reply = std::move(reply)](const Request&) { return reply; });
}

void HttpService::route(const QString& method, const QString& path, Handler handler)
{
    m_routes.insert_or_assign(key(method, path), std::move(handler));
}

void HttpService::serveUnder(const QString& prefix, Handler handler)
{
    m_prefixes.insert_or_assign(prefix, std::move(handler));
}

const HttpService::Handler* HttpService::handlerFor(const QString& method, const QString& path) const
{
    if (const auto routed = m_routes.find(key(method, path)); routed != m_routes.end()) {
        return &routed->second;
    }
    const Handler* longest = nullptr;
    qsizetype longestSize = -1;
    for (const auto& [prefix, handler] : m_prefixes) {
        if (path.startsWith(prefix) && prefix.size() > longestSize) {
            longest = &handler;
            longestSize = prefix.size();
        }
    }
    return longest;
}

bool HttpService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // An upgrade to a web socket goes on to whoever takes the server's socket
    // connections: a reply written here would reach the client before the
    // handshake. Unclaimed, the server drops it.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        return true;
    }
    Request recorded{methodName(request.method()), request.url().path(QUrl::FullyEncoded),
        request.url().query(QUrl::FullyEncoded), request.headers(), request.body()};
    Reply reply{404, QByteArray(R"({"error":"Not scripted."})")};
    if (const Handler* handler = handlerFor(recorded.method, recorded.path)) {
        reply = (*handler)(recorded);
    }
    m_requests.push_back(std::move(recorded));
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    std::function<void()> respond = [responder, reply, client = QPointer<QTcpSocket>(socket)] {
        if (!client) {
            return;
        }
        const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
        if (reply.cutAfter) {
            // Written by hand: the responder writes a body only whole.
            client->write("HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\nContent-Type: " + reply.contentType
                + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n"
                + reply.body.left(*reply.cutAfter));
            client->disconnectFromHost();
            return;
        }
        if (reply.headers.isEmpty()) {
            responder->write(reply.body, reply.contentType, status);
            return;
        }
        responder->writeStatusLine(status);
        responder->writeHeader("Content-Type", reply.contentType);
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto& [name, value] : reply.headers) {
            responder->writeHeader(name, value);
        }
        responder->writeBody(reply.body);
    };
    if (reply.held) {
        respond = [this, respond = std::move(respond)] { m_held.push_back(respond); };
    }
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, respond);
    } else {
        respond();
    }
    return true;
}

void HttpService::releaseOne()
{
    if (!m_held.empty()) {
        const std::function<void()> respond = std::move(m_held.front());
        m_held.pop_front();
        respond();
    }
}

void HttpService::releaseAll()
{
    while (!m_held.empty()) {
        releaseOne();
    }
}

void HttpService::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
}

} // namespace nemi::standin

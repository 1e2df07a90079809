#include "support/service/StandInService.h"

#include "support/service/TestEventLoop.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>

#include <memory>

namespace nemi {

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

bool StandInService::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QByteArray StandInService::Request::header(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

StandInService::StandInService()
{
    testApplication();
    m_port = listen(QHostAddress::LocalHost, 0);
}

QUrl StandInService::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void StandInService::script(const QString& method, const QString& path, Reply reply)
{
    m_replies.insert_or_assign(key(method, path), std::move(reply));
}

bool StandInService::waitForRequests(std::size_t count, int timeoutMs) const
{
    return spinUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

bool StandInService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Request recorded{methodName(request.method()), request.url().path(QUrl::FullyEncoded),
        request.url().query(QUrl::FullyEncoded), request.headers(), request.body()};
    Reply reply{404, QByteArray(R"({"error":"Not scripted."})")};
    if (const auto scripted = m_replies.find(key(recorded.method, recorded.path)); scripted != m_replies.end()) {
        reply = scripted->second;
    }
    m_requests.push_back(std::move(recorded));
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const auto respond = [responder, reply] {
        responder->write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
    };
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, respond);
    } else {
        respond();
    }
    return true;
}

void StandInService::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
}

} // namespace nemi

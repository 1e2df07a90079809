#include "standin/AgentSocket.h"

#include "standin/HttpService.h"

#include "core/protocol/ProtocolCodec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

namespace nemi::standin {

AgentSocket::AgentSocket()
    : m_server(QStringLiteral("nemi-stand-in"), QWebSocketServer::NonSecureMode)
{
    QObject::connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = m_server.nextPendingConnection()) {
            adopt(socket);
        }
    });
}

bool AgentSocket::listenOnLoopback(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        return false;
    }
    m_port = m_server.serverPort();
    return true;
}

void AgentSocket::serveOn(HttpService& service)
{
    QObject::connect(&service, &QAbstractHttpServer::newWebSocketConnection, this, [this, &service] {
        while (service.hasPendingWebSocketConnections()) {
            adopt(service.nextPendingWebSocketConnection().release());
        }
    });
}

void AgentSocket::adopt(QWebSocket* socket)
{
    socket->setParent(this);
    auto connection = std::make_unique<Connection>();
    const QNetworkRequest request = socket->request();
    connection->path = request.url().path();
    connection->authorization = request.rawHeader("Authorization");
    connection->client = request.rawHeader("X-Nemi-Client");
    if (request.hasRawHeader("X-Resume-Token")) {
        connection->resumeToken = request.rawHeader("X-Resume-Token");
    }
    connection->socket = socket;
    Connection* raw = connection.get();
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString& text) {
        if (m_swallowsFrames) {
            return;
        }
        raw->received.push_back(text);
        if (m_answersPings && text == QLatin1String(R"({"type":"ping","v":1})")) {
            raw->socket->sendTextMessage(QStringLiteral(R"({"type":"pong","v":1})"));
        }
        if (onText) {
            onText(*raw, text);
        }
    });
    QObject::connect(socket, &QWebSocket::disconnected, this, [raw] { raw->closed = true; });
    m_connections.push_back(std::move(connection));
}

AgentSocket::~AgentSocket()
{
    // The sockets' last signals must not reach connections already gone.
    for (const auto& connection : m_connections) {
        connection->socket->disconnect(this);
        delete connection->socket;
    }
}

QUrl AgentSocket::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

std::optional<QString> AgentSocket::startedTask(const QString& prompt) const
{
    if (m_connections.empty()) {
        return std::nullopt;
    }
    for (const QString& frame : m_connections.back()->received) {
        const QJsonObject sent = QJsonDocument::fromJson(frame.toUtf8()).object();
        if (sent.value(u"type").toString() == u"task.start" && sent.value(u"prompt").toString() == prompt) {
            return sent.value(u"task").toString();
        }
    }
    return std::nullopt;
}

void AgentSocket::sendText(const QString& text)
{
    sendWhole(*latest().socket, text);
}

void AgentSocket::sendWhole(QWebSocket& socket, const QString& text)
{
    // QWebSocket cuts a message into frames of a set size wherever it
    // falls, inside a character's bytes too: the protocol allows it, but
    // Qt's receiver judges each frame's bytes alone and closes the link
    // (1007, invalid UTF-8), which the program meets with any long text of
    // many-byte characters.
    const quint64 bytes = static_cast<quint64>(text.toUtf8().size());
    const quint64 frame = socket.outgoingFrameSize();
    if (bytes <= frame || bytes > static_cast<quint64>(ProtocolCodec::maxMessageBytes)) {
        socket.sendTextMessage(text);
        return;
    }
    socket.setOutgoingFrameSize(bytes);
    socket.sendTextMessage(text);
    socket.setOutgoingFrameSize(frame);
}

bool AgentSocket::push(QJsonObject message)
{
    if (m_connections.empty() || latest().closed) {
        return false;
    }
    message.insert(QStringLiteral("v"), 1);
    sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return true;
}

void AgentSocket::sendBinary(const QByteArray& bytes)
{
    latest().socket->sendBinaryMessage(bytes);
}

void AgentSocket::close(int code, const QString& reason)
{
    latest().socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void AgentSocket::stopListening()
{
    m_server.close();
}

bool AgentSocket::resumeListening()
{
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

} // namespace nemi::standin

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QJsonObject;
class QWebSocket;

namespace nemi::standin {

class HttpService;

// The stand-in service's agent WebSocket: on a port of its own on 127.0.0.1,
// or taking the upgrades of an HttpService's port as the service does. It
// keeps each connection's upgrade request and the frames it sent, and talks
// back through the newest connection.
class AgentSocket : public QObject {
    Q_OBJECT

public:
    struct Connection {
        QString path;
        QByteArray authorization;
        QByteArray client;
        std::optional<QByteArray> resumeToken;
        std::vector<QString> received;
        QWebSocket* socket = nullptr;
        bool closed = false;
    };

    AgentSocket();
    ~AgentSocket() override;

    // Listens on the loopback address only; port 0 takes a free one.
    bool listenOnLoopback(quint16 port = 0);
    // A base URL whose socket URL points here.
    QUrl baseURL() const;
    // Takes every web socket upgrade made to the service's own port.
    void serveOn(HttpService& service);
    // Takes a connection made elsewhere; it is this object's from now on.
    void adopt(QWebSocket* socket);

    const std::vector<std::unique_ptr<Connection>>& connections() const { return m_connections; }
    Connection& latest() { return *m_connections.back(); }

    // The task id of the newest connection's "task.start" with this prompt.
    std::optional<QString> startedTask(const QString& prompt) const;

    void sendText(const QString& text);
    // Sends a message up to the size the program takes in one frame, as
    // the service does; a larger one in Qt's frames as set on the socket.
    static void sendWhole(QWebSocket& socket, const QString& text);
    // A server message ("v": 1 added) over the newest connection while it is
    // open, as the service pushes news; says whether it went.
    bool push(QJsonObject message);
    void sendBinary(const QByteArray& bytes);
    void close(int code, const QString& reason = {});

    // Answer every "ping" frame with a "pong", as the service does.
    void setAnswersPings(bool answers) { m_answersPings = answers; }
    // Frames that arrive meanwhile are lost on the way: neither kept nor answered.
    void setSwallowsFrames(bool swallows) { m_swallowsFrames = swallows; }
    // Called with each text frame kept, after it is kept.
    std::function<void(Connection& connection, const QString& text)> onText;

    // Stops and resumes taking connections on the same port.
    void stopListening();
    bool resumeListening();

private:
    QWebSocketServer m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    bool m_answersPings = false;
    bool m_swallowsFrames = false;
};

} // namespace nemi::standin

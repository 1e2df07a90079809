#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocketServer>

#include <memory>
#include <vector>

class QWebSocket;

namespace nemi {

// The stand-in service's agent WebSocket on 127.0.0.1 and a free port. Tests
// read each connection's upgrade request and the frames it sent, and talk
// back through the newest connection.
class StandInAgentSocket : public QObject {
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

    StandInAgentSocket();
    ~StandInAgentSocket() override;

    // A base URL whose socket URL points here.
    QUrl baseURL() const;
    // Takes a connection made elsewhere (the upgrades the HTTP stand-in takes
    // on its own port); it is this object's from now on.
    void adopt(QWebSocket* socket);

    const std::vector<std::unique_ptr<Connection>>& connections() const { return m_connections; }
    bool waitForConnections(std::size_t count, int timeoutMs = 5000) const;
    Connection& latest() { return *m_connections.back(); }

    // The task id of the newest connection's "task.start" with this prompt.
    std::optional<QString> startedTask(const QString& prompt) const;

    void sendText(const QString& text);
    void sendBinary(const QByteArray& bytes);
    void close(int code, const QString& reason = {});

    // Answer every "ping" frame with a "pong", as the service does.
    void setAnswersPings(bool answers) { m_answersPings = answers; }
    // Frames that arrive meanwhile are lost on the way: neither kept nor answered.
    void setSwallowsFrames(bool swallows) { m_swallowsFrames = swallows; }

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

} // namespace nemi

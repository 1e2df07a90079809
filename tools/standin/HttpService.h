#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace nemi::standin {

// The HTTP side of a stand-in for the Nemi service, on 127.0.0.1 only. Its
// replies are set by method and path, either fixed or made from the request,
// and it keeps every request it received. Unset requests get 404. Upgrades to
// a web socket are neither recorded nor answered: they go to
// newWebSocketConnection (AgentSocket::serveOn takes them).
class HttpService : public QAbstractHttpServer {
    Q_OBJECT

public:
    struct Request {
        QString method;
        QString path;  // as sent, percent-encoding kept
        QString query; // as sent, without "?"; empty when there was none
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Header names compare without regard to case.
        bool hasHeader(const QByteArray& name) const;
        QByteArray header(const QByteArray& name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body = "{}";
        QByteArray contentType = "application/json";
        int delayMs = 0;
        // Kept unanswered until released (after the delay, if any).
        bool held = false;
        // Sent after the content headers (a redirect's "Location", say).
        QList<QPair<QByteArray, QByteArray>> headers;
        // Set: only this many bytes of the body are sent, its length still
        // told whole, and the connection closes (a transfer cut short).
        std::optional<qsizetype> cutAfter;
    };

    using Handler = std::function<Reply(const Request&)>;

    // Listens on the loopback address only; port 0 takes a free one.
    bool listenOnLoopback(quint16 port = 0);
    QUrl baseURL() const;

    // The reply to every following request with this method and path.
    void script(const QString& method, const QString& path, Reply reply);
    // The reply made by `handler` for each following request with this method and path.
    void route(const QString& method, const QString& path, Handler handler);
    // The reply made by `handler` for each following request, of any method,
    // whose path starts with `prefix` and that no route above answers; of two
    // prefixes that both fit, the longer one.
    void serveUnder(const QString& prefix, Handler handler);

    const std::vector<Request>& requests() const { return m_requests; }

    // Held replies not yet released, and answering them, oldest first; a
    // reply whose client went away meanwhile is dropped.
    std::size_t heldReplies() const { return m_held.size(); }
    void releaseOne();
    void releaseAll();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    const Handler* handlerFor(const QString& method, const QString& path) const;

    quint16 m_port = 0;
    std::map<QString, Handler> m_routes;
    std::map<QString, Handler> m_prefixes;
    std::vector<Request> m_requests;
    std::deque<std::function<void()>> m_held;
};

} // namespace nemi::standin

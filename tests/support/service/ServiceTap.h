#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace nemi {

// Stands between the program and a service on 127.0.0.1, passing every byte
// each way as it comes, and lets a test write WebSocket frames of its own
// making to the program on its newest agent link ("/v1/agent"), as a service
// that breaks the rules would: a frame that says it holds more than it will
// ever send, a message whose frames never end. QWebSocketServer writes only
// well-formed messages, and holds each whole before it writes it.
class ServiceTap final : public QObject {
public:
    explicit ServiceTap(QUrl service);
    ~ServiceTap() override;

    // Where the program reaches the service through the tap.
    QUrl baseURL() const;
    // Whether the program's newest agent link is open (its upgrade answered).
    bool hasAgentLink() const;

    // The next bytes to write, given how many were written so far.
    using Bytes = std::function<QByteArray(qint64 written)>;
    // Writes `next`'s bytes to the program on its newest agent link as fast
    // as it reads them, until it closes the link or `most` bytes went. What
    // the service sends meanwhile waits until the writing ends.
    void pour(Bytes next, qint64 most);
    // Whether a pour runs, and the bytes it wrote.
    bool pouring() const { return pouring_; }
    qint64 poured() const { return poured_; }

    // The head of an unmasked frame, as a service writes it.
    static QByteArray frameHead(int opcode, bool final, quint64 length);

private:
    // Joins a connection of the program's to one of its own to the service.
    void pipe(QTcpSocket* program);
    void fill();
    void endPour();

    QUrl service_;
    QTcpServer server_;
    QPointer<QTcpSocket> agentLink_;
    QByteArray held_; // the service's bytes for the agent link while a pour runs
    Bytes next_;
    qint64 most_ = 0;
    qint64 poured_ = 0;
    bool pouring_ = false;
};

} // namespace nemi

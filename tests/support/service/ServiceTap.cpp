#include "support/service/ServiceTap.h"

#include "support/service/TestEventLoop.h"

#include <QTcpSocket>
#include <QVariant>

#include <utility>

namespace nemi {

namespace {

// What a pour leaves written but not yet taken by the program, at most.
constexpr qint64 pourAhead = 1024 * 1024;
// Marks a connection of the program's that asked for the agent link.
constexpr char agentAsked[] = "nemiAgentAsked";

} // namespace

ServiceTap::ServiceTap(QUrl service)
    : service_(std::move(service))
{
    testApplication();
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* program = server_.nextPendingConnection()) {
            pipe(program);
        }
    });
}

ServiceTap::~ServiceTap()
{
    // The sockets' last signals must not reach a tap already gone.
    for (QTcpSocket* program : server_.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        program->disconnect(this);
        for (QTcpSocket* upstream : program->findChildren<QTcpSocket*>()) {
            upstream->disconnect(this);
        }
    }
}

QUrl ServiceTap::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

bool ServiceTap::hasAgentLink() const
{
    return agentLink_ && agentLink_->state() == QAbstractSocket::ConnectedState;
}

void ServiceTap::pipe(QTcpSocket* program)
{
    auto* upstream = new QTcpSocket(program);
    // Writes made while it connects wait for the connection.
    upstream->connectToHost(QHostAddress::LocalHost, quint16(service_.port()));
    connect(program, &QTcpSocket::readyRead, this, [program, upstream] {
        const QByteArray bytes = program->readAll();
        if (bytes.startsWith("GET /v1/agent ")) {
            program->setProperty(agentAsked, true);
        }
        upstream->write(bytes);
    });
    connect(upstream, &QTcpSocket::readyRead, this, [this, program, upstream] {
        const QByteArray bytes = upstream->readAll();
        if (program->property(agentAsked).toBool() && agentLink_ != program && bytes.startsWith("HTTP/1.1 101 ")) {
            agentLink_ = program;
        }
        if (pouring_ && program == agentLink_) {
            held_ += bytes;
        } else {
            program->write(bytes);
        }
    });
    connect(program, &QTcpSocket::bytesWritten, this, [this, program] {
        if (pouring_ && program == agentLink_) {
            fill();
        }
    });
    connect(program, &QTcpSocket::disconnected, this, [this, program, upstream] {
        upstream->disconnectFromHost();
        if (pouring_ && program == agentLink_) {
            endPour();
        }
        program->deleteLater();
    });
    connect(upstream, &QTcpSocket::disconnected, program, [program] { program->disconnectFromHost(); });
}

void ServiceTap::pour(Bytes next, qint64 most)
{
    next_ = std::move(next);
    most_ = most;
    poured_ = 0;
    pouring_ = hasAgentLink();
    fill();
}

void ServiceTap::fill()
{
    while (pouring_ && hasAgentLink() && agentLink_->bytesToWrite() < pourAhead && poured_ < most_) {
        const QByteArray bytes = next_(poured_);
        agentLink_->write(bytes);
        poured_ += bytes.size();
    }
    if (pouring_ && (!hasAgentLink() || poured_ >= most_)) {
        endPour();
    }
}

void ServiceTap::endPour()
{
    pouring_ = false;
    if (hasAgentLink()) {
        agentLink_->write(held_);
    }
    held_.clear();
}

QByteArray ServiceTap::frameHead(int opcode, bool final, quint64 length)
{
    QByteArray head;
    head.append(char((final ? 0x80 : 0) | (opcode & 0x0F)));
    if (length < 126) {
        head.append(char(length));
    } else if (length <= 0xFFFF) {
        head.append(char(126));
        for (int shift = 8; shift >= 0; shift -= 8) {
            head.append(char((length >> shift) & 0xFF));
        }
    } else {
        head.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            head.append(char((length >> shift) & 0xFF));
        }
    }
    return head;
}

} // namespace nemi

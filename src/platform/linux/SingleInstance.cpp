#include "platform/linux/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace nemi {

namespace {

constexpr int waitMs = 2000;

// The peer's user, which must be ours: the socket's folder is ours alone,
// but the check does not depend on how a desktop made that folder.
bool fromThisUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == getuid();
}

} // namespace

const QString SingleInstance::reopen = QStringLiteral("reopen");

QString SingleInstance::defaultPath()
{
    // Qt's runtime location is $XDG_RUNTIME_DIR, or a private folder it makes
    // when the session sets none.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(QStringLiteral("nemi"));
}

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

Result<SingleInstance::Role> SingleInstance::start(const QString& message)
{
    const QByteArray line = message.toUtf8();
    const bool fits = line.size() < maxMessageBytes && !line.contains('\n') && !line.isEmpty();
    // Two tries: a Nemi that starts at the same moment may take the socket
    // between our look and our listen.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (forward(fits ? message : reopen)) {
            return Role::forwarded;
        }
        // Nobody answers: what is there is left from a Nemi that ended.
        QLocalServer::removeServer(path_);
        if (server_.listen(path_)) {
            return Role::first;
        }
        if (server_.serverError() != QAbstractSocket::AddressInUseError) {
            break;
        }
    }
    return std::unexpected(Error{QStringLiteral("Nemi could not open %1: %2").arg(path_, server_.errorString())});
}

bool SingleInstance::forward(const QString& message)
{
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(waitMs)) {
        return false;
    }
    socket.write(message.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(waitMs);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(*socket)) {
            socket->abort();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxMessageBytes) {
                    socket->abort(); // no line of ours is that long
                }
                return;
            }
            const QByteArray line = socket->readLine();
            socket->disconnectFromServer();
            const QString message = QString::fromUtf8(line).chopped(1);
            if (line.size() <= maxMessageBytes && !message.isEmpty()) {
                hand(message);
            }
        });
    }
}

void SingleInstance::serve()
{
    serving_ = true;
    for (const QString& message : std::exchange(waiting_, {})) {
        Q_EMIT received(message);
    }
}

void SingleInstance::hand(const QString& message)
{
    if (serving_) {
        Q_EMIT received(message);
    } else {
        waiting_.push_back(message);
    }
}

} // namespace nemi

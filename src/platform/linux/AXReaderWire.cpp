#include "platform/linux/AXReaderWire.h"

#include <QDataStream>
#include <QIODevice>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace nemi::axreader {

namespace {

constexpr auto streamVersion = QDataStream::Qt_6_4;
constexpr std::uint8_t lastOp = static_cast<std::uint8_t>(Op::press);

void prepare(QDataStream& stream)
{
    stream.setVersion(streamVersion);
    stream.setByteOrder(QDataStream::LittleEndian);
}

void writeIDs(QDataStream& stream, const std::vector<ElementID>& ids)
{
    stream << static_cast<quint32>(ids.size());
    for (const ElementID id : ids) {
        stream << static_cast<quint64>(id);
    }
}

bool readIDs(QDataStream& stream, std::vector<ElementID>& ids)
{
    quint32 count = 0;
    stream >> count;
    // Each takes eight bytes: a count beyond what is left is a lie.
    if (count > maxElements || count > stream.device()->bytesAvailable() / 8) {
        return false;
    }
    ids.resize(count);
    for (ElementID& id : ids) {
        quint64 read = 0;
        stream >> read;
        id = read;
    }
    return true;
}

// Whether the whole message was read, and nothing more is left.
bool wholly(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

std::uint8_t failureCode(const std::optional<AXFailure>& failure)
{
    return failure ? static_cast<std::uint8_t>(*failure) + 1 : 0;
}

} // namespace

QByteArray encode(const Request& request)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepare(stream);
    stream << static_cast<quint8>(request.op) << static_cast<quint64>(request.element) << qint32(request.pid)
           << request.point.x << request.point.y << static_cast<quint8>(request.attribute);
    writeIDs(stream, request.released);
    return bytes;
}

QByteArray encode(const Reply& reply)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepare(stream);
    stream << static_cast<quint8>(failureCode(reply.failure)) << reply.text;
    writeIDs(stream, reply.elements);
    stream << qint32(reply.number) << reply.rect.x << reply.rect.y << reply.rect.w << reply.rect.h;
    return bytes;
}

std::optional<Request> decodeRequest(QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    QDataStream stream(copy);
    prepare(stream);
    Request request;
    quint8 op = 0;
    quint64 element = 0;
    qint32 pid = 0;
    quint8 attribute = 0;
    stream >> op >> element >> pid >> request.point.x >> request.point.y >> attribute;
    if (stream.status() != QDataStream::Ok || op == 0 || op > lastOp || !readIDs(stream, request.released)
        || !wholly(stream)) {
        return std::nullopt;
    }
    request.op = static_cast<Op>(op);
    request.element = element;
    request.pid = pid;
    request.attribute = attribute;
    return request;
}

std::optional<Reply> decodeReply(QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    QDataStream stream(copy);
    prepare(stream);
    Reply reply;
    quint8 failure = 0;
    stream >> failure >> reply.text;
    if (stream.status() != QDataStream::Ok || failure > failureCode(AXFailure::apiDisabled)
        || !readIDs(stream, reply.elements)) {
        return std::nullopt;
    }
    qint32 number = 0;
    stream >> number >> reply.rect.x >> reply.rect.y >> reply.rect.w >> reply.rect.h;
    if (!wholly(stream)) {
        return std::nullopt;
    }
    if (failure != 0) {
        reply.failure = static_cast<AXFailure>(failure - 1);
    }
    reply.number = number;
    return reply;
}

bool sendFrame(int socket, const QByteArray& message)
{
    QByteArray frame;
    const auto size = static_cast<std::uint32_t>(message.size());
    for (int shift = 0; shift < 32; shift += 8) {
        frame.append(static_cast<char>((size >> shift) & 0xff));
    }
    frame.append(message);
    const char* data = frame.constData();
    auto left = static_cast<std::size_t>(frame.size());
    while (left > 0) {
        // A reader that died must not take the program with it (SIGPIPE).
        const ssize_t sent = ::send(socket, data, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        left -= static_cast<std::size_t>(sent);
    }
    return true;
}

namespace {

// Fills `bytes` from the socket; false on a close, an error or the deadline.
bool receiveAll(int socket, char* bytes, std::size_t size,
    const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    while (size > 0) {
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd ready{socket, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            if (polled <= 0) {
                return false;
            }
        }
        const ssize_t got = ::recv(socket, bytes, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::optional<QByteArray> receiveFrame(int socket, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    unsigned char header[4] = {};
    if (!receiveAll(socket, reinterpret_cast<char*>(header), sizeof header, deadline)) {
        return std::nullopt;
    }
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        size = (size << 8) | header[i];
    }
    if (size > maxFrame) {
        return std::nullopt;
    }
    QByteArray message(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!receiveAll(socket, message.data(), size, deadline)) {
        return std::nullopt;
    }
    return message;
}

} // namespace nemi::axreader

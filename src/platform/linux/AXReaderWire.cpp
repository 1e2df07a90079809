#include "platform/linux/AXReaderWire.h"

#include "platform/linux/WireStream.h"

#include <QDataStream>
#include <QIODevice>

namespace nemi::axreader {

namespace {

constexpr std::uint8_t lastOp = static_cast<std::uint8_t>(Op::press);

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

std::uint8_t failureCode(const std::optional<AXFailure>& failure)
{
    return failure ? static_cast<std::uint8_t>(*failure) + 1 : 0;
}

} // namespace

QByteArray encode(const Request& request)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    WireStream::prepare(stream);
    stream << static_cast<quint8>(request.op) << static_cast<quint64>(request.element) << qint32(request.pid)
           << request.point.x << request.point.y << static_cast<quint8>(request.attribute);
    writeIDs(stream, request.released);
    return bytes;
}

QByteArray encode(const Reply& reply)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    WireStream::prepare(stream);
    stream << static_cast<quint8>(failureCode(reply.failure)) << reply.text;
    writeIDs(stream, reply.elements);
    stream << qint32(reply.number) << reply.rect.x << reply.rect.y << reply.rect.w << reply.rect.h;
    return bytes;
}

std::optional<Request> decodeRequest(QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    QDataStream stream(copy);
    WireStream::prepare(stream);
    Request request;
    quint8 op = 0;
    quint64 element = 0;
    qint32 pid = 0;
    quint8 attribute = 0;
    stream >> op >> element >> pid >> request.point.x >> request.point.y >> attribute;
    if (stream.status() != QDataStream::Ok || op == 0 || op > lastOp || !readIDs(stream, request.released)
        || !WireStream::readWholly(stream)) {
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
    WireStream::prepare(stream);
    Reply reply;
    quint8 failure = 0;
    stream >> failure >> reply.text;
    if (stream.status() != QDataStream::Ok || failure > failureCode(AXFailure::apiDisabled)
        || !readIDs(stream, reply.elements)) {
        return std::nullopt;
    }
    qint32 number = 0;
    stream >> number >> reply.rect.x >> reply.rect.y >> reply.rect.w >> reply.rect.h;
    if (!WireStream::readWholly(stream)) {
        return std::nullopt;
    }
    if (failure != 0) {
        reply.failure = static_cast<AXFailure>(failure - 1);
    }
    reply.number = number;
    return reply;
}

} // namespace nemi::axreader

#include "cats/decoding/linux/MovieReaderWire.h"

#include "platform/linux/WireStream.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

namespace nemi::moviereader {

namespace {

constexpr auto lastOp = static_cast<quint8>(Op::hold);
constexpr auto lastAnswer = static_cast<quint8>(Answer::length);
constexpr auto lastFault = static_cast<quint8>(MovieFault::tooManyFrames);

QByteArray utf8(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

} // namespace

QByteArray encode(const Request& request)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    WireStream::prepare(stream);
    stream << static_cast<quint8>(request.op) << request.path << qint32(request.limits.maxFrameSide)
           << qint32(request.limits.maxFrames) << qint64(request.limits.maxDecodedBytes)
           << qint32(request.target.size.width) << qint32(request.target.size.height) << request.target.stacked;
    return bytes;
}

QByteArray encodeFrame(BgraView frame)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    WireStream::prepare(stream);
    stream << static_cast<quint8>(Answer::frame) << qint32(frame.width) << qint32(frame.height);
    // The pixels last and bare, as they make most of the message.
    const auto rowBytes = static_cast<std::size_t>(frame.width) * 4;
    QByteArray bytes(header.size() + static_cast<qsizetype>(rowBytes) * frame.height, Qt::Uninitialized);
    std::memcpy(bytes.data(), header.constData(), static_cast<std::size_t>(header.size()));
    char* to = bytes.data() + header.size();
    for (int y = 0; y < frame.height; ++y, to += rowBytes) {
        std::memcpy(to, frame.row(y), rowBytes);
    }
    return bytes;
}

QByteArray encode(const Reply& reply)
{
    if (reply.answer == Answer::frame) {
        return encodeFrame(BgraView{reinterpret_cast<const std::uint8_t*>(reply.pixels.constData()), reply.width,
                                    reply.height, static_cast<std::ptrdiff_t>(reply.width) * 4});
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    WireStream::prepare(stream);
    stream << static_cast<quint8>(reply.answer);
    switch (reply.answer) {
    case Answer::track:
        stream << utf8(reply.track.codec) << qint32(reply.track.displayedSize.width)
               << qint32(reply.track.displayedSize.height) << qint32(reply.track.rotation) << reply.track.frameRate
               << utf8(reply.track.colourTag);
        break;
    case Answer::frame:
        break;
    case Answer::fault:
        stream << static_cast<quint8>(reply.fault);
        break;
    case Answer::length:
        stream << reply.seconds.has_value() << reply.seconds.value_or(0);
        break;
    case Answer::noPixels:
    case Answer::end:
        break;
    }
    return bytes;
}

std::optional<Request> decodeRequest(QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    QDataStream stream(copy);
    WireStream::prepare(stream);
    quint8 op = 0;
    Request request;
    qint32 side = 0;
    qint32 frames = 0;
    qint64 decoded = 0;
    qint32 targetWidth = 0;
    qint32 targetHeight = 0;
    stream >> op >> request.path >> side >> frames >> decoded >> targetWidth >> targetHeight;
    WireStream::readFlag(stream, request.target.stacked);
    if (!WireStream::readWholly(stream) || op == 0 || op > lastOp) {
        return std::nullopt;
    }
    request.op = static_cast<Op>(op);
    request.limits = DecodeLimits{side, frames, decoded};
    request.target.size = {targetWidth, targetHeight};
    return request;
}

std::optional<Reply> decodeReply(QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    Reply reply;
    const auto answer = static_cast<quint8>(bytes.front());
    if (answer == 0 || answer > lastAnswer) {
        return std::nullopt;
    }
    reply.answer = static_cast<Answer>(answer);
    if (reply.answer == Answer::frame) {
        // Read by hand: the pixels are most of the message, copied once.
        constexpr qsizetype header = 1 + 4 + 4;
        if (bytes.size() < header) {
            return std::nullopt;
        }
        const QByteArray sizes = bytes.sliced(1, 8).toByteArray();
        QDataStream stream(sizes);
        WireStream::prepare(stream);
        qint32 width = 0;
        qint32 height = 0;
        stream >> width >> height;
        if (width < 1 || height < 1 || width > 4096 || height > 4096
            || bytes.size() - header != qsizetype(width) * height * 4) {
            return std::nullopt;
        }
        reply.width = width;
        reply.height = height;
        reply.pixels = bytes.sliced(header).toByteArray();
        return reply;
    }
    const QByteArray copy = bytes.sliced(1).toByteArray();
    QDataStream stream(copy);
    WireStream::prepare(stream);
    switch (reply.answer) {
    case Answer::track: {
        QByteArray codec;
        QByteArray colour;
        qint32 width = 0;
        qint32 height = 0;
        qint32 rotation = 0;
        stream >> codec >> width >> height >> rotation >> reply.track.frameRate >> colour;
        reply.track.codec = codec.toStdString();
        reply.track.displayedSize = {width, height};
        reply.track.rotation = rotation;
        reply.track.colourTag = colour.toStdString();
        break;
    }
    case Answer::fault: {
        quint8 fault = 0;
        stream >> fault;
        if (fault > lastFault) {
            return std::nullopt;
        }
        reply.fault = static_cast<MovieFault>(fault);
        break;
    }
    case Answer::length: {
        bool known = false;
        double seconds = 0;
        WireStream::readFlag(stream, known) >> seconds;
        if (known) {
            reply.seconds = seconds;
        }
        break;
    }
    case Answer::frame:
    case Answer::noPixels:
    case Answer::end:
        break;
    }
    if (!WireStream::readWholly(stream)) {
        return std::nullopt;
    }
    return reply;
}

} // namespace nemi::moviereader

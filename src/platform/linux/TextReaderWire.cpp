#include "platform/linux/TextReaderWire.h"

#include "platform/linux/WireStream.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

namespace nemi::textreader {

QByteArray encode(TextRecognizer::Accuracy accuracy, const QImage& grey)
{
    const qsizetype width = grey.width();
    const qsizetype height = grey.height();
    QByteArray bytes;
    bytes.reserve(9 + width * height);
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        WireStream::prepare(stream);
        stream << static_cast<quint8>(accuracy) << static_cast<quint32>(width) << static_cast<quint32>(height);
    }
    // The rows without their padding.
    for (int y = 0; y < height; ++y) {
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), width);
    }
    return bytes;
}

QByteArray encode(const std::vector<OCRLine>& lines)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    WireStream::prepare(stream);
    stream << static_cast<quint32>(lines.size());
    for (const OCRLine& line : lines) {
        stream << line.text << line.box.x << line.box.y << line.box.w << line.box.h;
    }
    return bytes;
}

std::optional<Request> decodeRequest(QByteArrayView bytes)
{
    constexpr qsizetype header = 1 + 4 + 4;
    if (bytes.size() < header) {
        return std::nullopt;
    }
    const QByteArray head = bytes.first(header).toByteArray();
    QDataStream stream(head);
    WireStream::prepare(stream);
    quint8 accuracy = 0;
    quint32 width = 0;
    quint32 height = 0;
    stream >> accuracy >> width >> height;
    if (stream.status() != QDataStream::Ok || accuracy > static_cast<quint8>(TextRecognizer::Accuracy::accurate)
        || width == 0 || height == 0 || width > maxSide || height > maxSide
        || bytes.size() - header != static_cast<qsizetype>(width) * height) {
        return std::nullopt;
    }
    Request request;
    request.accuracy = static_cast<TextRecognizer::Accuracy>(accuracy);
    request.picture = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_Grayscale8);
    if (request.picture.isNull()) {
        return std::nullopt;
    }
    for (quint32 y = 0; y < height; ++y) {
        std::memcpy(request.picture.scanLine(static_cast<int>(y)), bytes.data() + header + y * width, width);
    }
    return request;
}

std::optional<std::vector<OCRLine>> decodeReply(QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    QDataStream stream(copy);
    WireStream::prepare(stream);
    quint32 count = 0;
    stream >> count;
    // Each line takes at least its text's length and four numbers: a count
    // beyond what is left is a lie.
    if (stream.status() != QDataStream::Ok || count > maxLines || count > stream.device()->bytesAvailable() / 36) {
        return std::nullopt;
    }
    std::vector<OCRLine> lines(count);
    for (OCRLine& line : lines) {
        stream >> line.text >> line.box.x >> line.box.y >> line.box.w >> line.box.h;
    }
    if (!WireStream::readWholly(stream)) {
        return std::nullopt;
    }
    return lines;
}

} // namespace nemi::textreader

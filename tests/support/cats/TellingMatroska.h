#pragma once

#include "cats/decoding/TestMovies.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace nemi::test {

// A movie made from a lavfi graph as PNG frames in Matroska (named as a
// QuickTime movie, as a pack's clip is), whose header tells the length
// given instead of its own, or no length at all: a container that lies
// about how many frames it holds, or says nothing of it. Empty when ffmpeg
// fails.
inline QByteArray matroskaTelling(
    TestMovies& movies, const QString& name, const QString& graph, std::optional<double> toldSeconds)
{
    QStringList encoder{QStringLiteral("-c:v"), QStringLiteral("png"), QStringLiteral("-f"), QStringLiteral("matroska")};
    if (!toldSeconds) {
        // Written as a live stream: no length, no frame count.
        encoder += {QStringLiteral("-live"), QStringLiteral("1")};
    }
    QFile made(movies.make(name, graph, encoder));
    QByteArray bytes = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
    if (!toldSeconds || bytes.isEmpty()) {
        return bytes;
    }
    // The segment's Duration element (0x4489), an 8-byte float of
    // milliseconds, told anew.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("448988"));
    if (at < 0) {
        return {};
    }
    const double milliseconds = *toldSeconds * 1000;
    quint64 raw = 0;
    std::memcpy(&raw, &milliseconds, sizeof raw);
    qToBigEndian(raw, bytes.data() + at + 3);
    return bytes;
}

} // namespace nemi::test

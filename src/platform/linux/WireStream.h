#pragma once

#include <QDataStream>

// How the program and its helper processes write and read the messages they
// send each other (each in a frame of SocketFrames).
namespace nemi::WireStream {

inline void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
}

// Whether the whole message was read, and nothing more is left.
inline bool readWholly(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

// Reads a flag: one byte, 0 or 1. Any other byte leaves the stream corrupt,
// so that a message reads only as the very bytes it is written as (Qt's own
// bool would read any byte but 0 as true).
inline QDataStream& readFlag(QDataStream& stream, bool& flag)
{
    quint8 byte = 0;
    stream >> byte;
    if (byte > 1) {
        stream.setStatus(QDataStream::ReadCorruptData);
    }
    flag = byte == 1;
    return stream;
}

} // namespace nemi::WireStream

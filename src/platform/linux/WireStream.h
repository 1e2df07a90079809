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

} // namespace nemi::WireStream

#include "cats/decoding/MovieCodec.h"

namespace nemi {

QString describe(MovieFault fault)
{
    switch (fault) {
    case MovieFault::noMemory:
        return QStringLiteral("There isn't enough memory to decode the clip.");
    case MovieFault::cannotOpen:
        return QStringLiteral("The clip can't be opened.");
    case MovieFault::cannotRead:
        return QStringLiteral("The clip can't be read.");
    case MovieFault::noVideo:
        return QStringLiteral("The clip has no video.");
    case MovieFault::hevc:
        return QStringLiteral("HEVC clips can't be decoded here.");
    case MovieFault::framesTooLarge:
        return QStringLiteral("The clip's frames are too large.");
    case MovieFault::tooManyFrames:
        return QStringLiteral("The clip has too many frames.");
    case MovieFault::unsupportedFormat:
        return QStringLiteral("The clip's video format isn't supported.");
    case MovieFault::noReader:
        return QStringLiteral("The movie reader isn't answering.");
    case MovieFault::cannotDecode:
        break;
    }
    return QStringLiteral("The clip's video can't be decoded.");
}

} // namespace nemi

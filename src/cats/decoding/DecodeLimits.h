#pragma once

#include "core/frames/PixelGeometry.h"

#include <QString>

#include <cstdint>

namespace nemi {

// Clip packs are downloaded, so a movie is untrusted: these bounds keep a
// hostile or broken one from exhausting memory. Real clips are a few hundred
// pixels across and a few seconds long.
struct DecodeLimits {
    int maxFrameSide = 4096;                           // source and scaled frames, pixels
    int maxFrames = 2000;
    std::int64_t maxDecodedBytes = 512LL * 1024 * 1024; // scaled frames held at once

    bool operator==(const DecodeLimits&) const = default;

    // Whether `frames` frames decoded at `size` stay within the bytes bound.
    bool holds(std::int64_t frames, PixelSize size) const
    {
        return frames * (std::int64_t{size.width} * size.height * 4) <= maxDecodedBytes;
    }
    // Why a clip beyond the bytes bound is not decoded.
    static QString tooLarge() { return QStringLiteral("The clip is too large to decode."); }
};

} // namespace nemi

#pragma once

#include "core/frames/PixelGeometry.h"

#include <QString>

#include <cstdint>

namespace nemi {

// Clip packs are downloaded, so a movie is untrusted: these bounds keep a
// hostile or broken one from exhausting memory. Real clips are a few hundred
// pixels across and a few seconds long: the built-in cat's longest, 96
// frames of 384 × 288, takes 18 MiB at the size a plain screen draws it.
struct DecodeLimits {
    int maxFrameSide = 4096; // source and scaled frames, pixels
    int maxFrames = 2000;
    // A clip's frames whole at the size they are decoded, which a cat holds
    // at most twice at once (the clip it plays and the clip it decodes).
    std::int64_t maxDecodedBytes = 128LL * 1024 * 1024;

    bool operator==(const DecodeLimits&) const = default;

    // Whether `frames` frames decoded at `size` stay within the bytes bound.
    bool holds(std::int64_t frames, PixelSize size) const
    {
        return frames * (std::int64_t{size.width} * size.height * 4) <= maxDecodedBytes;
    }
    // Why a clip beyond the bytes bound is not decoded.
    static QString tooLarge() { return QStringLiteral("The clip is too large to decode."); }
    // The same, told to whoever made a pack: its frames at `size`, the size
    // they are decoded at for the cat at its largest, take more than a clip may.
    QString tooLargeAt(PixelSize size) const
    {
        return QStringLiteral("The clip has too many frames for their size: at %1 × %2 pixels, as they are decoded "
                              "for the cat at its largest, they would take more than the %3 MiB a clip may take.")
            .arg(size.width)
            .arg(size.height)
            .arg(maxDecodedBytes / (1024 * 1024));
    }
};

} // namespace nemi

#pragma once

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
};

} // namespace nemi

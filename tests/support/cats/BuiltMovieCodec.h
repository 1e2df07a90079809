#pragma once

#include "cats/decoding/MovieCodecModule.h"
#include "support/platform/ManualTimers.h"

namespace nemi::test {

// The decoder module of this build, loaded on first use and held for the test
// process: its timers never move, and one handle is never let go.
inline MovieCodecHandle builtMovieCodec()
{
    static ManualTimers timers;
    static MovieCodecModule module(QStringLiteral(NEMI_DECODER_MODULE), timers);
    static const MovieCodecHandle held = module.acquire().value_or(nullptr);
    return held;
}

// The same as a source for decoders.
inline MovieCodecSource builtMovieCodecs()
{
    return []() -> Result<MovieCodecHandle> {
        if (MovieCodecHandle codec = builtMovieCodec()) {
            return codec;
        }
        return failure(QStringLiteral("The test's decoder module can't be loaded."));
    };
}

} // namespace nemi::test

#pragma once

#include "cats/decoding/MovieCodec.h"

namespace nemi {

// The decoder module's codec: FFmpeg's demuxers, decoders and swscale.
class FfmpegMovieCodec final : public MovieCodec {
public:
    Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const override;
    std::optional<double> length(const QString& path) const override;
};

} // namespace nemi

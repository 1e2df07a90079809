#include "decoder/FfmpegMovieCodec.h"

#include "decoder/FfmpegMovieReader.h"
#include "decoder/LocalMovieInput.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <dlfcn.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace nemi {

namespace {

// AV_NOPTS_VALUE, spelled without the C cast of its macro.
constexpr std::int64_t kNoTimestamp = std::numeric_limits<std::int64_t>::min();

std::optional<double> positiveFinite(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace

Result<std::unique_ptr<MovieReader>, MovieFault> FfmpegMovieCodec::open(const QString& path,
                                                                     const DecodeLimits& limits) const
{
    return FfmpegMovieReader::open(path, limits);
}

std::optional<double> FfmpegMovieCodec::length(const QString& path) const
{
    const LocalMovieInput input = openLocalMovie(path);
    if (!input) {
        return std::nullopt;
    }
    // Containers such as QuickTime name their tracks and durations in the
    // header; probing packets is needed only when they do not.
    const AVStream* track = firstVideoTrack(*input);
    if (track == nullptr || track->duration == kNoTimestamp) {
        if (avformat_find_stream_info(input.get(), nullptr) < 0) {
            return std::nullopt;
        }
        track = firstVideoTrack(*input);
    }
    if (track == nullptr) {
        return std::nullopt;
    }
    if (track->duration != kNoTimestamp) {
        return positiveFinite(static_cast<double>(track->duration) * av_q2d(track->time_base));
    }
    if (input->duration != kNoTimestamp) {
        return positiveFinite(static_cast<double>(input->duration) / AV_TIME_BASE);
    }
    return std::nullopt;
}

} // namespace nemi

// Each load brings FFmpeg's libraries in afresh, with their log on: its
// messages would fill the terminal, so it is silenced before any use.
//
// pixman (which FFmpeg's SVG decoder pulls in) makes tables when it loads and
// keeps them for the process; unloaded with the module, it would leave them
// behind at every unload. So it alone stays loaded.
extern "C" __attribute__((visibility("default"))) const nemi::MovieCodec* nemi_movie_codec(int version)
{
    static const nemi::FfmpegMovieCodec codec;
    if (version != nemi::kMovieCodecVersion) {
        return nullptr;
    }
    av_log_set_level(AV_LOG_QUIET);
    if (void* pixman = dlopen("libpixman-1.so.0", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        dlclose(pixman);
    }
    return &codec;
}

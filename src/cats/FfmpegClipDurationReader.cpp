#include "cats/FfmpegClipDurationReader.h"

#include "cats/LocalMovieInput.h"

#include <cmath>
#include <cstdint>
#include <limits>

extern "C" {
#include <libavformat/avformat.h>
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

std::optional<double> FfmpegClipDurationReader::length(const QUrl& movie) const
{
    const LocalMovieInput input = openLocalMovie(movie.toLocalFile());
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

#pragma once

#include "cats/ClipDurationReader.h"

namespace nemi {

// Reads durations from the movie's container with libavformat.
class FfmpegClipDurationReader final : public ClipDurationReader {
public:
    std::optional<double> length(const QUrl& movie) const override;
};

} // namespace nemi

#pragma once

#include "cats/ClipDurationReader.h"
#include "cats/decoding/MovieCodec.h"

namespace nemi {

// Reads durations from the movie's container through the decoder module.
class CodecClipDurationReader final : public ClipDurationReader {
public:
    explicit CodecClipDurationReader(MovieCodecSource codecs);

    // Nothing also when the decoder module cannot be loaded.
    std::optional<double> length(const QUrl& movie) const override;

private:
    MovieCodecSource m_codecs;
};

} // namespace nemi

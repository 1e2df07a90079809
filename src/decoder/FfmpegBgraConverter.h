#pragma once

#include "cats/decoding/MovieCodec.h"
#include "core/frames/BgraScaler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SwsContext;

namespace nemi {

// The target's pictures from the frames of FfmpegMovieReader: each frame
// turned into BGRA through swscale at its own size, premultiplied (with its
// matte, for a stacked frame) in place, and scaled to the target. Scaling
// premultiplied pixels keeps the colours of half-clear edges; swscale would
// scale straight alpha.
class FfmpegBgraConverter final : public BgraConverter {
public:
    FfmpegBgraConverter(const DecodeLimits& limits, const FrameTarget& target);
    ~FfmpegBgraConverter() override;
    FfmpegBgraConverter(const FfmpegBgraConverter&) = delete;
    FfmpegBgraConverter& operator=(const FfmpegBgraConverter&) = delete;

    Result<std::optional<BgraView>, MovieFault> convert(const MovieFrame& frame) override;

private:
    struct ContextFreer {
        void operator()(SwsContext* context) const;
    };
    struct BufferFreer {
        void operator()(std::uint8_t* bytes) const;
    };

    // Makes the buffer fit a w × h frame; false when memory runs out.
    bool reserve(int w, int h);
    // The premultiplied picture of the frame converted into the buffer, at
    // the frame's own size; nothing when a stacked frame has no rows to split.
    std::optional<MutableBgraView> premultiplied();

    DecodeLimits m_limits;
    FrameTarget m_target;
    std::unique_ptr<SwsContext, ContextFreer> m_context;
    std::unique_ptr<std::uint8_t, BufferFreer> m_bgra;
    int m_width = 0;
    int m_height = 0;
    int m_rowBytes = 0;
    // The target's picture, when the frame is not of its size already.
    std::vector<std::uint8_t> m_scaled;
    std::optional<BgraScaler> m_scaler;
    PixelSize m_scalerSource;
};

} // namespace nemi

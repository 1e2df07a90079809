#pragma once

#include "cats/decoding/DecodeLimits.h"
#include "core/Result.h"
#include "core/frames/BgraView.h"

#include <cstdint>
#include <memory>
#include <optional>

struct AVFrame;
struct SwsContext;

namespace nemi {

// Turns decoded frames of any pixel format into BGRA, one at a time, in a
// buffer of its own that the next frame reuses.
//
// Alpha: FFmpeg says nothing about whether a movie's alpha is premultiplied,
// and its decoders hand out straight alpha (the form of ProRes 4444, QuickTime
// Animation, PNG and VP9 alpha). Frames therefore come out as straight alpha;
// whoever draws them premultiplies.
class BgraConverter {
public:
    explicit BgraConverter(const DecodeLimits& limits);
    ~BgraConverter();
    BgraConverter(const BgraConverter&) = delete;
    BgraConverter& operator=(const BgraConverter&) = delete;

    // Nothing for a frame without pixels or in a format that cannot be
    // converted; fails for a frame beyond the limits. The view's rows are
    // padded: step by its rowBytes.
    Result<std::optional<MutableBgraView>> convert(const AVFrame& frame);

private:
    struct ContextFreer {
        void operator()(SwsContext* context) const;
    };
    struct BufferFreer {
        void operator()(std::uint8_t* bytes) const;
    };

    // Makes the buffer fit a w × h frame; false when memory runs out.
    bool reserve(int w, int h);

    DecodeLimits m_limits;
    std::unique_ptr<SwsContext, ContextFreer> m_context;
    std::unique_ptr<std::uint8_t, BufferFreer> m_bgra;
    int m_width = 0;
    int m_height = 0;
    int m_rowBytes = 0;
};

} // namespace nemi

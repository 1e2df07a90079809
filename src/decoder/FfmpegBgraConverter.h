#pragma once

#include "cats/decoding/MovieCodec.h"

#include <cstdint>
#include <memory>

struct SwsContext;

namespace nemi {

// BGRA through swscale, from the frames of FfmpegMovieReader.
class FfmpegBgraConverter final : public BgraConverter {
public:
    explicit FfmpegBgraConverter(const DecodeLimits& limits);
    ~FfmpegBgraConverter() override;
    FfmpegBgraConverter(const FfmpegBgraConverter&) = delete;
    FfmpegBgraConverter& operator=(const FfmpegBgraConverter&) = delete;

    Result<std::optional<MutableBgraView>, MovieFault> convert(const MovieFrame& frame) override;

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

#pragma once

#include "cats/decoding/MovieCodec.h"

#include <memory>

struct AVFrame;

namespace nemi {

// A movie's first video track read with libavformat and libavcodec.
class FfmpegMovieReader final : public MovieReader {
public:
    static Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits);
    ~FfmpegMovieReader() override;
    FfmpegMovieReader(const FfmpegMovieReader&) = delete;
    FfmpegMovieReader& operator=(const FfmpegMovieReader&) = delete;

    const MovieTrack& track() const override;
    std::unique_ptr<BgraConverter> converter(const FrameTarget& target) override;
    std::unique_ptr<MovieFrame> nextFrame() override;

    // The FFmpeg frame of a frame this reader handed out.
    static const AVFrame& frameOf(const MovieFrame& frame);

private:
    struct State;
    explicit FfmpegMovieReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace nemi

#pragma once

#include "cats/decoding/DecodeLimits.h"
#include "core/Result.h"
#include "core/frames/PixelGeometry.h"

#include <QString>

#include <memory>

struct AVFrame;

namespace nemi {

// What a movie's first video track says about itself.
struct MovieTrack {
    QString codec;            // FFmpeg's short codec name, "h264", "prores", ...
    PixelSize displayedSize;  // coded size, turned by the track's rotation
    int rotation = 0;         // degrees clockwise, 0, 90, 180 or 270, that show the frames upright
    double frameRate = 0;     // nominal frames per second; 0 when unknown
    QString colourTag;        // matrix/primaries/transfer, "-" for each one unstated

    bool operator==(const MovieTrack&) const = default;
};

struct MovieFrameFreer {
    void operator()(AVFrame* frame) const;
};

// A decoded frame as FFmpeg hands it out, in the decoder's own pixel format.
using MovieFrame = std::unique_ptr<AVFrame, MovieFrameFreer>;

// Reads a movie file's first video track frame by frame with FFmpeg.
//
// Only local files in QuickTime/MP4 or Matroska/WebM containers are opened,
// so that a downloaded movie cannot make FFmpeg read other files or the
// network (playlists, references, other protocols).
class MovieReader {
public:
    static Result<std::unique_ptr<MovieReader>> open(const QString& path, const DecodeLimits& limits);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const MovieTrack& track() const;

    // The next frame in presentation order; null at the end of the track.
    // Damaged packets are passed over.
    MovieFrame nextFrame();

private:
    struct State;
    explicit MovieReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace nemi

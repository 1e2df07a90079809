#pragma once

#include "cats/decoding/DecodeLimits.h"
#include "core/Result.h"
#include "core/frames/BgraView.h"
#include "core/frames/PixelGeometry.h"

#include <QString>

#include <memory>
#include <optional>

namespace nemi {

// What a movie's first video track says about itself.
struct MovieTrack {
    QString codec;            // FFmpeg's short codec name, "h264", "prores", ...
    PixelSize displayedSize;  // coded size, turned by the track's rotation
    double frameRate = 0;     // nominal frames per second; 0 when unknown
    QString colourTag;        // matrix/primaries/transfer, "-" for each one unstated

    bool operator==(const MovieTrack&) const = default;
};

// Reads a movie file's first video track frame by frame with FFmpeg.
//
// Alpha: FFmpeg says nothing about whether a movie's alpha is premultiplied,
// and its decoders hand out straight alpha (the form of ProRes 4444, QuickTime
// Animation, PNG and VP9 alpha). Frames are therefore always read as straight
// alpha; whoever draws them premultiplies.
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

    // The next frame in presentation order as straight-alpha BGRA, in a buffer
    // that stays valid until the next call; nothing at the end of the track.
    // Damaged packets are passed over. Fails on a frame beyond the limits.
    Result<std::optional<MutableBgraView>> nextFrame();

private:
    struct State;
    explicit MovieReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace nemi

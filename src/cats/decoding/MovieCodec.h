#pragma once

#include "cats/decoding/DecodeLimits.h"
#include "core/Result.h"
#include "core/frames/BgraView.h"
#include "core/frames/PixelGeometry.h"

#include <QString>

#include <atomic>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nemi {

// What reads movies: FFmpeg, in a module of its own (the decoder module) that
// is loaded only while clips decode, since FFmpeg and the libraries it pulls
// in take some 25 MB of a process that runs all day.
//
// Everything handed back across this interface is owned by the caller or by
// an object of the module: the module's own memory (its texts, its code) goes
// when it is unloaded. So failures are codes, worded on this side, and texts
// are std::string, which never points into a library's constants.

// Why a movie could not be read.
enum class MovieFault {
    noMemory,
    cannotOpen,
    cannotRead,
    noVideo,
    hevc,
    framesTooLarge,
    unsupportedFormat,
    cannotDecode,
    tooManyFrames,
    // No reader process answers now: not the movie's fault. Never on the
    // readers' wire, where the faults end at tooManyFrames.
    noReader,
};

// The sentence of a fault, as a decode failure shows it.
QString describe(MovieFault fault);

// What a movie's first video track says about itself.
struct MovieTrack {
    std::string codec;        // FFmpeg's short codec name, "h264", "prores", ...
    PixelSize displayedSize;  // coded size in square pixels, turned by the track's rotation
    int rotation = 0;         // degrees clockwise, 0, 90, 180 or 270, that show the frames upright
    double frameRate = 0;     // nominal frames per second; 0 when unknown
    std::string colourTag;    // matrix/primaries/transfer, "-" for each one unstated

    bool operator==(const MovieTrack&) const = default;
};

// A decoded frame as the decoder hands it out, in its own pixel format.
class MovieFrame {
public:
    virtual ~MovieFrame() = default;
};

// What each frame of a movie is turned into: a premultiplied BGRA picture of
// `size`, the frame stretched to fill it. A stacked frame's top half is the
// picture and its bottom half the matte, whose green is the picture's alpha
// (an odd last row belongs to neither); any other frame carries its own
// alpha. FFmpeg says nothing of whether a movie's alpha is premultiplied, and
// its decoders hand out straight alpha (the form of ProRes 4444, QuickTime
// Animation, PNG and VP9 alpha), so a frame's alpha is taken as straight.
//
// Frames are scaled where they are decoded, told the size they are drawn
// at: whoever asks for them holds only pictures of that size, however large
// the movie's frames are.
struct FrameTarget {
    PixelSize size;
    bool stacked = false;

    bool operator==(const FrameTarget&) const = default;
};

// Turns decoded frames of any pixel format into the pictures of one target,
// one at a time, in a buffer of its own that the next frame reuses.
class BgraConverter {
public:
    virtual ~BgraConverter() = default;

    // Nothing for a frame without pixels or in a format that cannot be
    // converted; fails for a frame or a target beyond the limits. The view's
    // rows may be padded: step by its rowBytes.
    virtual Result<std::optional<BgraView>, MovieFault> convert(const MovieFrame& frame) = 0;
};

// Reads a movie file's first video track frame by frame.
class MovieReader {
public:
    virtual ~MovieReader() = default;

    virtual const MovieTrack& track() const = 0;

    // Turns this reader's frames into the target's pictures. The frames read
    // after it is made are meant for it: a reader that converts them where
    // it decodes them (another process) does so for its latest converter.
    virtual std::unique_ptr<BgraConverter> converter(const FrameTarget& target) = 0;

    // The next frame in presentation order; null at the end of the track.
    // Damaged packets are passed over.
    virtual std::unique_ptr<MovieFrame> nextFrame() = 0;
};

// The decoder module's face. Only local files in QuickTime/MP4 or
// Matroska/WebM containers are opened: clip packs come from the network, so
// a movie must not be able to make FFmpeg read other files or the network
// (playlists, references, other protocols).
class MovieCodec {
public:
    virtual ~MovieCodec() = default;

    virtual Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const = 0;
    // The same for whoever may stop waiting: once `stop` is set, the opening
    // or the frame asked for ends at once, with no frame, where the codec
    // can cut its work off (a reader in another process, which may take
    // seconds over one large frame); otherwise at the next frame. `stop`
    // outlives the reader.
    virtual Result<std::unique_ptr<MovieReader>, MovieFault> openUntil(
        const QString& path, const DecodeLimits& limits, const std::atomic<bool>* /*stop*/) const
    {
        return open(path, limits);
    }

    // Seconds of the movie's first video track, read from its container;
    // nothing when the file cannot be opened, has no video track or no
    // positive, finite duration.
    virtual std::optional<double> length(const QString& path) const = 0;
};

// A codec that stays usable while the handle, or a copy of it, lives. Readers
// and converters must go before the last handle does.
using MovieCodecHandle = std::shared_ptr<const MovieCodec>;

// Where decoding gets its codec; fails with a sentence when there is none.
using MovieCodecSource = std::function<Result<MovieCodecHandle>()>;

// The one function the decoder module exports: its codec, or null when the
// module was built for another version of this interface.
using MovieCodecEntry = const MovieCodec* (*)(int version);
inline constexpr const char* kMovieCodecEntry = "nemi_movie_codec";
inline constexpr int kMovieCodecVersion = 2;

} // namespace nemi

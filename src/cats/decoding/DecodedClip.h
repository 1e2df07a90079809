#pragma once

#include "cats/decoding/DecodeLimits.h"
#include "cats/decoding/FramePictures.h"
#include "cats/decoding/MovieCodec.h"
#include "core/clips/Clip.h"
#include "core/Result.h"
#include "core/frames/DecodeScale.h"
#include "core/frames/DecodedFrames.h"
#include "core/frames/PixelGeometry.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace nemi {

// One clip decoded once, up front, into the frames that are drawn: scaled to
// the size they are drawn at and cropped to the part the cat ever covers,
// with the measures the renderer needs. Set once at creation and shared
// read-only between threads.
//
// Two kinds of movie are understood: frames with their own alpha, and
// "stacked" H.264 movies whose frames hold the colour picture on top and a
// grey matte (the opacity) below it.
struct DecodedClip {
    Clip clip;                             // a reversed clip lists its frames last first
    FramePictures frames;                  // premultiplied BGRA, cropped to `crop`, in play order; a frame
                                           // equal to an earlier one shares its picture (same cache key)
    std::vector<QRegion> shapes;           // per frame, its opaque pixels in the cropped picture
    std::vector<PixelRect> bounds;         // per frame, opaque bounds in the scaled, uncropped frame
    std::vector<PixelRect> footprints;     // per frame, opaque extent of the bottom quarter of its bounds
    PixelRect crop;                        // the part of the scaled frame that `frames` keep
    double fps = 24;
    PixelSize pixelSize;                   // the scaled frame before cropping
    PixelSize sourceSize;                  // one frame in the cat's pixels (DecodeScale)
    PixelSize movieSize;                   // one frame in the movie's pixels (a stacked movie's colour half)
    std::vector<int> restFrames;           // frames where the cat stands still; never empty
    QString colour;                        // the movie's colour tag, to spot clips that would change colour

    // How a decode keeps the pictures it makes: whole, or packed as each is
    // made (FramePictures), as a renderer keeps the clips it holds at hand.
    enum class Pictures { whole, packed };

    // Decodes the clip's movie at `scale`, its frames scaled by the reader.
    // Fails when the movie cannot be read, yields no frame, or goes beyond
    // `limits`, and once `stop` is set, at the next frame: its reader ends.
    // What it holds meanwhile is within the limits' bytes: each distinct
    // frame's part that is not transparent while the movie is read, then
    // that part going as its picture is made, kept as `pictures` says.
    static Result<std::shared_ptr<const DecodedClip>> decode(const MovieCodec& codec, const Clip& clip,
        const DecodeScale& scale, const DecodeLimits& limits = {},
        const std::atomic<bool>& stop = std::atomic<bool>{false}, Pictures pictures = Pictures::whole);

    // The same clip with its pictures packed, as a renderer keeps the clips
    // it holds at hand (FramePictures).
    std::shared_ptr<const DecodedClip> packed() const;

    // Stacked movies are H.264 whose displayed height is exactly twice its width.
    static bool isStacked(const MovieTrack& track);
    // One frame's picture in the movie's pixels: a stacked movie's colour half.
    static PixelSize pictureSizeOf(const MovieTrack& track);

    // The frames as plain buffers, valid while this clip lives.
    DecodedFrames pixels() const;

    // The opaque pixels of a picture (alpha above 127), as `shapes` holds
    // them: where a desktop that cannot blend shows the cat.
    static QRegion shapeOf(const QImage& picture);
};

} // namespace nemi

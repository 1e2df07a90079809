#pragma once

#include "core/Result.h"
#include "core/frames/PixelGeometry.h"

#include <optional>

namespace nemi {

// How large a clip's frames are decoded, settled once the movie's own frame
// size is known. A cat's clips are drawn into one frame, the cat's: its
// resting loop's, or the width its pack declares. A movie of another size is
// taken to show the same picture as the cat's frame and is scaled to it, so
// that every clip of a cat is drawn at one scale whatever its movie's size.
struct DecodeScale {
    // The decoded frame and the cat's frame a movie's frame stands for.
    struct Sizes {
        PixelSize frame;  // in the cat's pixels
        PixelSize pixels; // decoded
    };

    // Decoded pixels per pixel of the cat's frame.
    double scale = 1;
    // The cat's frame width in its own pixels; none: the movie's frame is it.
    std::optional<double> frameWidth;
    // The decoded frame's height at most, in pixels, the scale lowered to
    // fit; none: no bound. A cat's first quick picture is not decoded larger
    // than the cat is drawn.
    std::optional<double> mostHeight;
    // Decoded pixels per pixel of the movie at most; none: no bound. A clip
    // drawn larger than its movie is not decoded larger than the movie.
    std::optional<double> mostPerMoviePixel;

    // A plain scale: the movie's frame is the cat's.
    DecodeScale(double perPixel = 1)
        : scale(perPixel)
    {
    }
    DecodeScale(double perPixel, std::optional<double> width, std::optional<double> highest,
        std::optional<double> finest)
        : scale(perPixel)
        , frameWidth(width)
        , mostHeight(highest)
        , mostPerMoviePixel(finest)
    {
    }

    bool operator==(const DecodeScale&) const = default;

    // The first quick picture of a cat's resting loop, for a cat whose frame
    // is `frameWidth` wide (none: its movie's) and who stands
    // `drawnHeight` device pixels tall. A cat stands at most as tall as its
    // frame, and most stand more than half as tall: a frame decoded twice
    // the cat's height is about as sharp as the cat is drawn, and never
    // more than twice. So the quick picture of a large movie is not decoded
    // larger than the cat, and is often final already. What a cat's clips
    // cost is judged at this size before the cat is installed.
    static DecodeScale firstPicture(std::optional<double> frameWidth, double drawnHeight);

    // The sizes for a movie frame of `movie`; each side at least one pixel.
    // Fails for a scale that is not finite and for a decoded side beyond
    // `maxSide`.
    Result<Sizes> sizesOf(PixelSize movie, int maxSide) const;
};

} // namespace nemi

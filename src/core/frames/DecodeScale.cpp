#include "core/frames/DecodeScale.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// The cat's frame is a measure, never held as pixels: it is bounded only to
// stay a whole number far beyond any movie.
constexpr int kLargestFrame = 1'000'000;

// A length rounded to whole pixels, halves away from zero, at least one.
Result<int> wholePixels(double length, int maxSide)
{
    const double rounded = std::round(length);
    if (!std::isfinite(rounded)) {
        return failure(QStringLiteral("The clip can't be decoded at that scale."));
    }
    if (rounded > maxSide) {
        return failure(QStringLiteral("The clip's frames are too large."));
    }
    return rounded < 1 ? 1 : static_cast<int>(rounded);
}

} // namespace

DecodeScale DecodeScale::firstPicture(std::optional<double> frameWidth, double drawnHeight)
{
    constexpr double quickScale = 0.25;
    // A pack's frame of no usable width is its movie's.
    if (frameWidth && !(std::isfinite(*frameWidth) && *frameWidth > 0)) {
        frameWidth.reset();
    }
    return {quickScale, frameWidth, 2 * drawnHeight, 1};
}

Result<DecodeScale::Sizes> DecodeScale::sizesOf(PixelSize movie, int maxSide) const
{
    // The cat's pixels per pixel of the movie.
    const double toFrame = frameWidth && movie.width > 0 ? *frameWidth / movie.width : 1;
    const double width = movie.width * toFrame;
    const double height = movie.height * toFrame;
    double perPixel = scale;
    if (mostHeight && height * perPixel > *mostHeight) {
        perPixel = *mostHeight / height;
    }
    if (mostPerMoviePixel && perPixel * toFrame > *mostPerMoviePixel) {
        perPixel = *mostPerMoviePixel / toFrame;
    }
    const auto frameWide = wholePixels(width, kLargestFrame);
    const auto frameHigh = wholePixels(height, kLargestFrame);
    const auto wide = wholePixels(perPixel * width, maxSide);
    const auto high = wholePixels(perPixel * height, maxSide);
    NEMI_TRY(frameWide);
    NEMI_TRY(frameHigh);
    NEMI_TRY(wide);
    NEMI_TRY(high);
    return Sizes{{*frameWide, *frameHigh}, {*wide, *high}};
}

} // namespace nemi

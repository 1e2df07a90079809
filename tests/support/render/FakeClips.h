#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/clips/Clip.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace nemi::test {

inline Clip loopClip(const QString& name, const QString& pose, const QString& variant = {})
{
    return Clip{name, {}, ClipKind::loop(), pose, variant, false, std::nullopt};
}

inline Clip actClip(const QString& name, const QString& pose, const QString& variant)
{
    return Clip{name, {}, ClipKind::act(), pose, variant, false, std::nullopt};
}

inline Clip transitionClip(const QString& name, const QString& from, const QString& to)
{
    return Clip{name, {}, ClipKind::transition(from, to), to, {}, false, std::nullopt};
}

inline Clip jumpClip(const QString& name, JumpRole role)
{
    return Clip{name, {}, ClipKind::jump(role), std::nullopt, {}, false, std::nullopt};
}

// A decoded clip made by hand: `frames` pictures of the whole decoded size
// filled with one colour, every frame with the same opaque bounds and
// footprint, at `scale` decoded pixels per pixel of the cat's frame (the
// movie's own, or one `frameWidth` wide that it is scaled to), bounded by
// `mostHeight` and `mostPerMoviePixel` as a decode bounds it (DecodeScale).
struct FakeDecode {
    Clip clip;
    int frames = 4;
    PixelSize sourceSize{200, 200};        // the movie's
    double scale = 1;
    std::optional<double> frameWidth;
    std::optional<double> mostHeight;
    std::optional<double> mostPerMoviePixel;
    PixelRect bounds{50, 40, 100, 140};    // source pixels
    PixelRect footprint{60, 150, 80, 30};  // source pixels
    std::vector<int> restFrames{0};
    double fps = 24;
    QColor colour = QColor(200, 80, 40);
    QString tag;

    static int scaled(int v, double s) { return static_cast<int>(v * s); }
    static PixelRect scaled(PixelRect r, double s) { return {scaled(r.x, s), scaled(r.y, s), scaled(r.width, s), scaled(r.height, s)}; }

    std::shared_ptr<DecodedClip> make() const
    {
        // The cat's pixels per movie pixel, and decoded pixels per movie pixel.
        const double toFrame = frameWidth ? *frameWidth / sourceSize.width : 1;
        double perMoviePixel = scale * toFrame;
        if (mostHeight && sourceSize.height * perMoviePixel > *mostHeight) {
            perMoviePixel = *mostHeight / sourceSize.height;
        }
        if (mostPerMoviePixel) {
            perMoviePixel = std::min(perMoviePixel, *mostPerMoviePixel);
        }
        const double s = perMoviePixel;
        auto decoded = std::make_shared<DecodedClip>();
        decoded->clip = clip;
        decoded->movieSize = sourceSize;
        decoded->sourceSize = {scaled(sourceSize.width, toFrame), scaled(sourceSize.height, toFrame)};
        decoded->pixelSize = {scaled(sourceSize.width, s), scaled(sourceSize.height, s)};
        decoded->crop = {0, 0, decoded->pixelSize.width, decoded->pixelSize.height};
        QImage picture(decoded->pixelSize.width, decoded->pixelSize.height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        const PixelRect b = scaled(bounds, s);
        for (int y = b.y; y < b.bottom(); ++y) {
            for (int x = b.x; x < b.right(); ++x) {
                picture.setPixelColor(x, y, colour);
            }
        }
        for (int i = 0; i < frames; ++i) {
            decoded->frames.push_back(picture.copy());
            decoded->shapes.push_back(DecodedClip::shapeOf(decoded->frames.back()));
            decoded->bounds.push_back(b);
            decoded->footprints.push_back(scaled(footprint, s));
        }
        decoded->fps = fps;
        decoded->restFrames = restFrames;
        decoded->colour = tag;
        return decoded;
    }
};

} // namespace nemi::test

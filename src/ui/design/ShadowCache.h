#pragma once

#include "core/design/NemiElevation.h"

#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

#include <cstddef>
#include <map>
#include <tuple>

namespace nemi {

// Soft shadows of pill outlines. QPainter cannot blur, so each shadow is
// blurred once, coloured, and kept for the next paint of the same outline.
class ShadowCache {
public:
    struct Shadow {
        QImage image;
        // Where the image's top-left corner goes, from the outline's top-left.
        QPointF offset;
    };

    // The shadow under a pill outline of that size and corner radius.
    const Shadow& pillShadow(QSizeF size, double cornerRadius, const NemiElevationSpec& spec, double devicePixelRatio);

    // How many shadows were blurred so far.
    int blurs() const { return blurs_; }

    // How far a shadow visibly reaches beyond its outline on each side.
    static QMarginsF reach(const NemiElevationSpec& spec);

    // Blurs an 8-bit alpha image in place with a Gaussian of that deviation,
    // in pixels (three box blurs).
    static void blurAlpha(QImage& alpha, double sigma);

private:
    // Sizes and radii in device pixels; the colour as 8-bit RGBA.
    using Key = std::tuple<int, int, int, int, int, unsigned, int>;

    // Enough for every pill on screen; past it the oldest go.
    static constexpr std::size_t capacity = 256;

    std::map<Key, Shadow> shadows_;
    std::map<Key, unsigned long> lastUse_;
    unsigned long uses_ = 0;
    int blurs_ = 0;
};

} // namespace nemi

#pragma once

#include "core/design/NemiExpression.h"

#include <QImage>

#include <cstddef>
#include <map>
#include <tuple>

namespace nemi {

// Pictures of the mark, drawn once per face, side and pixel ratio: a face of
// many layers takes milliseconds at large sizes, and a view that repaints
// (a cross-fade, a bob) then only copies a picture.
class NemiMarkCache {
public:
    // The face in a square of side points at the device pixel ratio.
    const QImage& image(NemiExpression expression, double side, double devicePixelRatio);

    // How many pictures were drawn so far.
    int renders() const { return renders_; }

private:
    // Enough for every mark on screen; past it the least used go.
    static constexpr std::size_t capacity = 32;

    // The side in device pixels; the ratio in hundredths.
    using Key = std::tuple<NemiExpression, int, int>;

    std::map<Key, std::pair<QImage, unsigned long>> entries_;
    unsigned long uses_ = 0;
    int renders_ = 0;
};

} // namespace nemi

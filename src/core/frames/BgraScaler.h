#pragma once

#include "core/frames/BgraView.h"
#include "core/frames/PixelGeometry.h"

#include <cstdint>
#include <vector>

namespace nemi {

// Resizes premultiplied BGRA frames of one size to another, stretching to
// fill. Each output pixel is a tent-weighted mean of the source pixels under
// it (wider than one pixel when shrinking), so flat colours stay exact and
// premultiplied pixels stay valid: every weight is positive and the weights
// of a pixel sum to one. Made once per pair of sizes and reused per frame.
class BgraScaler {
public:
    BgraScaler(PixelSize from, PixelSize to);

    // `source` must have the `from` size and `target` the `to` size.
    void scale(BgraView source, MutableBgraView target);

private:
    // For each output index, the source indices [first, first + count) and
    // their weights in 1/256ths.
    struct Taps {
        std::vector<int> first;
        std::vector<int> count;
        std::vector<int> offset;
        std::vector<std::int32_t> weights;
    };

    // Pixels [first, end) of a row.
    struct Span {
        int first = 0;
        int end = 0;
    };

    static Taps taps(int sourceLength, int targetLength);
    static Span spanOf(const std::uint8_t* row, int width);

    PixelSize m_from;
    PixelSize m_to;
    Taps m_horizontal;
    Taps m_vertical;
    std::vector<std::uint8_t> m_row;   // the output row being made, resized down, still source-wide
    std::vector<std::uint16_t> m_sums; // one such row being summed
    std::vector<Span> m_spans;         // per source row, the pixels that are not all zero
    Span m_written;                    // the part of `m_row` that may not be zero
};

} // namespace nemi

#include "core/frames/BgraScaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace nemi {
namespace {

// Weights in 1/256ths: a byte times a weight, and a whole pixel's weighted
// sum, fit 16 bits, which keeps the summing in wide vector lanes.
constexpr int kWeightBits = 8;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;
constexpr std::int32_t kHalf = kWeightOne / 2;

// A word's first and third bytes, and a half for the rounding of each.
constexpr std::uint32_t kEvenBytes = 0x00FF00FF;
constexpr std::uint32_t kHalves = (std::uint32_t{kHalf} << 16) | kHalf;

inline std::uint8_t rounded(std::uint32_t sum)
{
    return static_cast<std::uint8_t>((sum + kHalf) >> kWeightBits);
}

// The row sums apart from the rows they read and write, which lets the
// compiler turn these loops into vector code: bytes may alias anything.
void addWeighted(std::uint16_t* __restrict sums, const std::uint8_t* __restrict in, std::uint16_t weight,
                 std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        sums[i] = static_cast<std::uint16_t>(sums[i] + weight * in[i]);
    }
}

void roundSums(const std::uint16_t* __restrict sums, std::uint8_t* __restrict out, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = rounded(sums[i]);
    }
}

} // namespace

BgraScaler::Taps BgraScaler::taps(int sourceLength, int targetLength)
{
    Taps result;
    result.first.reserve(static_cast<std::size_t>(targetLength));
    result.count.reserve(static_cast<std::size_t>(targetLength));
    result.offset.reserve(static_cast<std::size_t>(targetLength));
    const double ratio = static_cast<double>(sourceLength) / targetLength;
    const double radius = std::max(ratio, 1.0);
    std::vector<double> raw;
    for (int i = 0; i < targetLength; ++i) {
        const double centre = (i + 0.5) * ratio - 0.5;
        const int lo = std::max(0, static_cast<int>(std::ceil(centre - radius)));
        const int hi = std::min(sourceLength - 1, static_cast<int>(std::floor(centre + radius)));
        raw.clear();
        double total = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::abs(j - centre) / radius);
            raw.push_back(w);
            total += w;
        }
        // Near the edges every tap can fall outside the source or at weight
        // zero; the nearest source pixel then stands alone.
        int first = lo;
        if (total <= 0) {
            first = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceLength - 1);
            raw.assign(1, 1.0);
            total = 1;
        }
        result.first.push_back(first);
        result.count.push_back(static_cast<int>(raw.size()));
        result.offset.push_back(static_cast<int>(result.weights.size()));
        // Rounding the running total rather than each weight keeps every
        // weight at zero or above and makes them sum to exactly one, or flat
        // colours would drift.
        double running = 0;
        std::int32_t previous = 0;
        for (double w : raw) {
            running += w / total;
            const auto upTo = static_cast<std::int32_t>(std::lround(running * kWeightOne));
            result.weights.push_back(upTo - previous);
            previous = upTo;
        }
        result.weights.back() += kWeightOne - previous;
    }
    return result;
}

BgraScaler::BgraScaler(PixelSize from, PixelSize to)
    : m_from(from)
    , m_to(to)
    , m_horizontal(taps(from.width, to.width))
    , m_vertical(taps(from.height, to.height))
    , m_row(static_cast<std::size_t>(from.width) * 4)
    , m_sums(static_cast<std::size_t>(from.width) * 4)
{
}

// The first and one past the last pixel of a row that is not all zero
// bytes; an empty span for a row of clear pixels.
BgraScaler::Span BgraScaler::spanOf(const std::uint8_t* row, int width)
{
    const auto pixel = [row](int x) {
        std::uint32_t value = 0;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
    };
    int first = 0;
    while (first < width && pixel(first) == 0) {
        ++first;
    }
    if (first == width) {
        return {};
    }
    int end = width;
    while (pixel(end - 1) == 0) {
        --end;
    }
    return {first, end};
}

void BgraScaler::scale(BgraView source, MutableBgraView target)
{
    // A clip's frames are mostly clear pixels around the cat, and a clear
    // premultiplied pixel is all zero bytes, which scale to zero bytes. So
    // only the span of each row that holds anything is summed, and only the
    // output pixels whose taps reach into it are worked out.
    m_spans.resize(static_cast<std::size_t>(m_from.height));
    for (int y = 0; y < m_from.height; ++y) {
        m_spans[static_cast<std::size_t>(y)] = spanOf(source.row(y), m_from.width);
    }
    // Each output row down the columns first: whole source rows at a time,
    // which the compiler turns into vector code. Then across that one row,
    // while it is still in the cache.
    std::uint16_t* sums = m_sums.data();
    std::uint8_t* in = m_row.data();
    const auto outBytes = static_cast<std::size_t>(m_to.width) * 4;
    for (int y = 0; y < m_to.height; ++y) {
        const auto index = static_cast<std::size_t>(y);
        const std::int32_t* w = m_vertical.weights.data() + m_vertical.offset[index];
        const int firstRow = m_vertical.first[index];
        const int rowCount = m_vertical.count[index];
        Span span;
        for (int k = 0; k < rowCount; ++k) {
            const Span& row = m_spans[static_cast<std::size_t>(firstRow + k)];
            if (row.first < row.end) {
                span = span.first < span.end ? Span{std::min(span.first, row.first), std::max(span.end, row.end)} : row;
            }
        }
        std::uint8_t* out = target.row(y);
        // What the row before left outside this row's span goes back to zero,
        // as the taps across may read it.
        std::fill(in + 4 * static_cast<std::size_t>(m_written.first), in + 4 * static_cast<std::size_t>(m_written.end), std::uint8_t{0});
        m_written = span;
        if (span.first >= span.end) {
            std::memset(out, 0, outBytes);
            continue;
        }
        const auto begin = static_cast<std::size_t>(span.first) * 4;
        const auto length = static_cast<std::size_t>(span.end - span.first) * 4;
        std::fill(sums, sums + length, std::uint16_t{0});
        for (int k = 0; k < rowCount; ++k) {
            addWeighted(sums, source.row(firstRow + k) + begin, static_cast<std::uint16_t>(w[k]), length);
        }
        roundSums(sums, in + begin, length);
        for (int x = 0; x < m_to.width; ++x) {
            const auto column = static_cast<std::size_t>(x);
            const int first = m_horizontal.first[column];
            const int count = m_horizontal.count[column];
            if (first >= span.end || first + count <= span.first) {
                std::memset(out + 4 * x, 0, 4);
                continue;
            }
            const std::int32_t* across = m_horizontal.weights.data() + m_horizontal.offset[column];
            const std::uint8_t* p = in + 4 * first;
            // Two bytes of the pixel per word, each summed in 16 bits of its
            // own, which a byte times weights that sum to one never leaves.
            std::uint32_t evenBytes = 0;
            std::uint32_t oddBytes = 0;
            for (int k = 0; k < count; ++k, p += 4) {
                const auto weight = static_cast<std::uint32_t>(across[k]);
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, p, 4);
                evenBytes += (pixel & kEvenBytes) * weight;
                oddBytes += ((pixel >> 8) & kEvenBytes) * weight;
            }
            const std::uint32_t pixel = (((evenBytes + kHalves) >> kWeightBits) & kEvenBytes)
                | ((oddBytes + kHalves) & ~kEvenBytes);
            std::memcpy(out + 4 * x, &pixel, 4);
        }
    }
}

} // namespace nemi

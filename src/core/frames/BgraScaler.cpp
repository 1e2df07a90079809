#include "core/frames/BgraScaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace nemi {
namespace {

constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;
constexpr std::int32_t kHalf = kWeightOne / 2;

inline std::uint8_t rounded(std::int32_t sum)
{
    return static_cast<std::uint8_t>((sum + kHalf) >> kWeightBits);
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
        std::int32_t sum = 0;
        std::size_t largest = result.weights.size();
        for (double w : raw) {
            const auto fixed = static_cast<std::int32_t>(std::lround(w / total * kWeightOne));
            if (largest == result.weights.size() || fixed > result.weights[largest]) {
                largest = result.weights.size();
            }
            result.weights.push_back(fixed);
            sum += fixed;
        }
        // Rounding must not change the total, or flat colours would drift.
        result.weights[largest] += kWeightOne - sum;
    }
    return result;
}

BgraScaler::BgraScaler(PixelSize from, PixelSize to)
    : m_from(from)
    , m_to(to)
    , m_horizontal(taps(from.width, to.width))
    , m_vertical(taps(from.height, to.height))
    , m_rows(static_cast<std::size_t>(to.width) * 4 * static_cast<std::size_t>(from.height))
    , m_sums(static_cast<std::size_t>(to.width) * 4)
{
}

void BgraScaler::scale(BgraView source, MutableBgraView target)
{
    const std::size_t rowLength = static_cast<std::size_t>(m_to.width) * 4;
    for (int y = 0; y < m_from.height; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = m_rows.data() + static_cast<std::size_t>(y) * rowLength;
        for (int x = 0; x < m_to.width; ++x) {
            const std::int32_t* w = m_horizontal.weights.data() + m_horizontal.offset[static_cast<std::size_t>(x)];
            const std::uint8_t* p = in + 4 * m_horizontal.first[static_cast<std::size_t>(x)];
            std::int32_t b = 0;
            std::int32_t g = 0;
            std::int32_t r = 0;
            std::int32_t a = 0;
            for (int k = 0, n = m_horizontal.count[static_cast<std::size_t>(x)]; k < n; ++k, p += 4) {
                b += w[k] * p[0];
                g += w[k] * p[1];
                r += w[k] * p[2];
                a += w[k] * p[3];
            }
            out[4 * x] = rounded(b);
            out[4 * x + 1] = rounded(g);
            out[4 * x + 2] = rounded(r);
            out[4 * x + 3] = rounded(a);
        }
    }
    for (int y = 0; y < m_to.height; ++y) {
        const auto index = static_cast<std::size_t>(y);
        const std::int32_t* w = m_vertical.weights.data() + m_vertical.offset[index];
        const std::uint8_t* in = m_rows.data() + static_cast<std::size_t>(m_vertical.first[index]) * rowLength;
        std::fill(m_sums.begin(), m_sums.end(), 0);
        for (int k = 0, n = m_vertical.count[index]; k < n; ++k, in += rowLength) {
            for (std::size_t i = 0; i < rowLength; ++i) {
                m_sums[i] += w[k] * in[i];
            }
        }
        std::uint8_t* out = target.row(y);
        for (std::size_t i = 0; i < rowLength; ++i) {
            out[i] = rounded(m_sums[i]);
        }
    }
}

} // namespace nemi

#include "core/computer/LumaFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nemi {

namespace {

std::int64_t cellOf(double fraction, std::int64_t cells)
{
    if (cells < 1 || !(fraction > 0)) { // also NaN
        return 0;
    }
    const double cell = std::floor(fraction * static_cast<double>(cells));
    return cell >= static_cast<double>(cells - 1) ? cells - 1 : static_cast<std::int64_t>(cell);
}

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t fnvPrime = 1099511628211ULL;
constexpr std::int64_t hashColumns = 16;
constexpr std::int64_t hashBands = 10;
constexpr std::int64_t maskedGrey = 128;

} // namespace

CellPoint CellPoint::at(double fractionX, double fractionY, std::int64_t width, std::int64_t height)
{
    return {cellOf(fractionX, width), cellOf(fractionY, height)};
}

bool CursorMask::masks(std::int64_t column, std::int64_t row) const
{
    return std::any_of(points.begin(), points.end(), [&](const CellPoint& point) {
        return std::abs(point.column - column) <= radius && std::abs(point.row - row) <= radius;
    });
}

FrameDifference LumaFrame::difference(const LumaFrame& older, std::int64_t cellDelta, const CursorMask* mask) const
{
    if (width != older.width || height != older.height) {
        return {width * height, width * height};
    }
    FrameDifference found;
    for (std::int64_t row = 0; row < height; ++row) {
        for (std::int64_t column = 0; column < width; ++column) {
            if (mask && mask->masks(column, row)) {
                continue;
            }
            ++found.comparedCells;
            if (std::abs(static_cast<int>(at(column, row)) - static_cast<int>(older.at(column, row))) > cellDelta) {
                ++found.changedCells;
            }
        }
    }
    return found;
}

CellMask CellMask::none(std::int64_t width, std::int64_t height)
{
    const std::int64_t cells = width > 0 && height > 0 ? width * height : 0;
    return {std::max<std::int64_t>(width, 0), std::max<std::int64_t>(height, 0),
        std::vector<bool>(static_cast<std::size_t>(cells), false)};
}

bool CellMask::masks(std::int64_t column, std::int64_t row) const
{
    return column >= 0 && row >= 0 && column < width && row < height
        && cells[static_cast<std::size_t>(row * width + column)];
}

void CellMask::set(std::int64_t column, std::int64_t row)
{
    if (column >= 0 && row >= 0 && column < width && row < height) {
        cells[static_cast<std::size_t>(row * width + column)] = true;
    }
}

void CellMask::add(const CellMask& other)
{
    if (other.width != width || other.height != height) {
        return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = cells[i] || other.cells[i];
    }
}

namespace {

// The hash of the frame with the cells `masked` says read as mid-grey.
template <typename Masked>
std::uint64_t blockHash(const LumaFrame& frame, const Masked& masked)
{
    const std::int64_t width = frame.width;
    const std::int64_t height = frame.height;
    std::uint64_t hash = fnvOffsetBasis;
    for (std::int64_t band = 0; band < hashBands; ++band) {
        const std::int64_t y0 = band * height / hashBands;
        const std::int64_t y1 = std::min(std::max((band + 1) * height / hashBands, y0 + 1), height);
        for (std::int64_t block = 0; block < hashColumns; ++block) {
            const std::int64_t x0 = block * width / hashColumns;
            const std::int64_t x1 = std::min(std::max((block + 1) * width / hashColumns, x0 + 1), width);
            std::int64_t sum = 0;
            std::int64_t count = 0;
            for (std::int64_t row = y0; row < y1; ++row) {
                for (std::int64_t column = x0; column < x1; ++column) {
                    sum += masked(column, row) ? maskedGrey : frame.at(column, row);
                    ++count;
                }
            }
            const std::uint64_t level = count > 0 ? static_cast<std::uint64_t>(sum / count) >> 4 : 0;
            hash = (hash ^ level) * fnvPrime;
        }
    }
    return hash;
}

} // namespace

std::uint64_t LumaFrame::perceptualHash(const CursorMask* mask) const
{
    return blockHash(*this, [mask](std::int64_t column, std::int64_t row) { return mask && mask->masks(column, row); });
}

std::uint64_t LumaFrame::perceptualHash(const CellMask& mask) const
{
    return blockHash(*this, [&mask](std::int64_t column, std::int64_t row) { return mask.masks(column, row); });
}

} // namespace nemi

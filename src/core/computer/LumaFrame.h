#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// The cell of a thumbnail that holds a point.
struct CellPoint {
    std::int64_t column = 0;
    std::int64_t row = 0;

    // The cell at fractions of the thumbnail's width and height, clamped
    // into it (column or row 0 when that side is below 1).
    static CellPoint at(double fractionX, double fractionY, std::int64_t width, std::int64_t height);

    auto operator<=>(const CellPoint&) const = default;
};

// The cells around the pointer, which comparisons leave out: the square of
// side 2 x radius + 1 around each point.
struct CursorMask {
    std::vector<CellPoint> points;
    std::int64_t radius = 0;

    bool masks(std::int64_t column, std::int64_t row) const;

    bool operator==(const CursorMask&) const = default;
};

// Cells of a thumbnail picked one by one: those the program's own windows
// cover, which say nothing of the screen the model acts on.
struct CellMask {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<bool> cells; // row by row from the top

    // No cell of a thumbnail of that size.
    static CellMask none(std::int64_t width, std::int64_t height);

    bool masks(std::int64_t column, std::int64_t row) const;
    void set(std::int64_t column, std::int64_t row);
    // Every cell either masks; a mask of another size adds nothing.
    void add(const CellMask& other);

    bool operator==(const CellMask&) const = default;
};

// How much of one thumbnail differs from another.
struct FrameDifference {
    std::int64_t changedCells = 0;
    std::int64_t comparedCells = 0;

    // 0 when nothing was compared.
    double changedFraction() const
    {
        return comparedCells > 0 ? static_cast<double>(changedCells) / static_cast<double>(comparedCells) : 0;
    }

    bool operator==(const FrameDifference&) const = default;
};

// A small grey picture of the screen, compared from one moment to the next
// to tell when the screen has settled, and hashed to tell one screen from
// another when the model repeats a step.
struct LumaFrame {
    // 2,560 cells: a comparison is cheap enough for a frame every 0.04 s.
    static constexpr std::int64_t defaultWidth = 64;
    static constexpr std::int64_t defaultHeight = 40;

    std::int64_t width = 1;
    std::int64_t height = 1;
    QByteArray luma; // one byte per pixel, row by row from the top; 0 black, 255 white

    // Nothing unless the size is at least 1 x 1 and the bytes fill it exactly.
    static std::optional<LumaFrame> make(std::int64_t width, std::int64_t height, QByteArray luma)
    {
        if (width < 1 || height < 1 || luma.size() != width * height) {
            return std::nullopt;
        }
        return LumaFrame{width, height, std::move(luma)};
    }

    std::uint8_t at(std::int64_t column, std::int64_t row) const
    {
        return static_cast<std::uint8_t>(luma[static_cast<qsizetype>(row * width + column)]);
    }

    // This frame (the newer one) against another: a cell changed when its
    // grey values are more than cellDelta apart; masked cells are skipped. A
    // frame of another size differs in every one of its cells.
    FrameDifference difference(const LumaFrame& older, std::int64_t cellDelta, const CursorMask* mask) const;

    // FNV-1a over the averages of 16 x 10 blocks, each cut to 16 levels, a
    // masked cell counting as mid-grey: the hash moves only when a block's
    // brightness crosses a level, and not with the pointer.
    std::uint64_t perceptualHash(const CursorMask* mask) const;
    std::uint64_t perceptualHash(const CellMask& mask) const;

    bool operator==(const LumaFrame&) const = default;
};

} // namespace nemi

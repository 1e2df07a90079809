#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace nemi {

// Each block's height in a column of text at the width asked last: measured
// at that width, or, until its turn to be measured comes, estimated from its
// height at a width it was measured at before. A change of width so measures
// at once only what a person sees and leaves the rest to later steps, while
// the column's height stays about right. Each block keeps its heights at the
// last two widths it was measured at: a scroller asks at its own width and
// at its viewport's, and neither is measured again.
class BlockHeights {
public:
    // The heights at a width: those measured there before hold, the rest are
    // unknown until measured or estimated.
    void atWidth(int width);
    int width() const { return width_; }

    // As many blocks as the column holds now; new ones are unknown.
    void resize(std::size_t count);
    std::size_t size() const { return blocks_.size(); }
    // The block's content changed: none of its heights holds.
    void forget(std::size_t index);

    // Its height at the width, measured or estimated; none while unknown.
    std::optional<int> height(std::size_t index) const;
    bool isMeasured(std::size_t index) const;
    void setMeasured(std::size_t index, int height);
    // Estimates the height from the nearest width the block was measured at;
    // false, and still unknown, when it never was.
    bool estimate(std::size_t index);
    // The first block estimated at the width, to be measured next: the
    // blocks under it move as it is, and those above it stay.
    std::optional<std::size_t> firstEstimated() const;

private:
    struct Measured {
        int width = -1;
        int height = 0;
    };
    struct Block {
        // The latest first.
        Measured latest;
        Measured before;
        std::optional<int> estimated;
    };
    // The block measured at the width, if it was.
    const Measured* measuredAt(const Block& block) const;

    int width_ = -1;
    std::vector<Block> blocks_;
};

} // namespace nemi

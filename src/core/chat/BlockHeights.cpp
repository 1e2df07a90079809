#include "core/chat/BlockHeights.h"

#include <cmath>
#include <cstdlib>

namespace nemi {

void BlockHeights::atWidth(int width)
{
    if (width == width_) {
        return;
    }
    width_ = width;
    for (Block& block : blocks_) {
        block.estimated.reset();
    }
}

void BlockHeights::resize(std::size_t count)
{
    blocks_.resize(count);
}

void BlockHeights::forget(std::size_t index)
{
    blocks_.at(index) = {};
}

const BlockHeights::Measured* BlockHeights::measuredAt(const Block& block) const
{
    for (const Measured* measured : {&block.latest, &block.before}) {
        if (measured->width == width_) {
            return measured;
        }
    }
    return nullptr;
}

std::optional<int> BlockHeights::height(std::size_t index) const
{
    const Block& block = blocks_.at(index);
    if (const Measured* measured = measuredAt(block)) {
        return measured->height;
    }
    return block.estimated;
}

bool BlockHeights::isMeasured(std::size_t index) const
{
    return measuredAt(blocks_.at(index)) != nullptr;
}

void BlockHeights::setMeasured(std::size_t index, int height)
{
    Block& block = blocks_.at(index);
    block.estimated.reset();
    if (block.latest.width != width_) {
        block.before = block.latest;
    }
    block.latest = {width_, height};
}

bool BlockHeights::estimate(std::size_t index)
{
    Block& block = blocks_.at(index);
    if (measuredAt(block)) {
        return true;
    }
    const Measured* nearest = nullptr;
    for (const Measured* measured : {&block.latest, &block.before}) {
        if (measured->width > 0
            && (!nearest || std::abs(measured->width - width_) < std::abs(nearest->width - width_))) {
            nearest = measured;
        }
    }
    if (!nearest || width_ <= 0) {
        return false;
    }
    // Wrapped text keeps its area: its lines grow as fast as its width
    // shrinks. Short lines that no width wraps keep their height, so the
    // estimate is high for them, and measuring corrects it.
    block.estimated = static_cast<int>(std::lround(static_cast<double>(nearest->height) * nearest->width / width_));
    return true;
}

std::optional<std::size_t> BlockHeights::firstEstimated() const
{
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        if (blocks_[index].estimated && !measuredAt(blocks_[index])) {
            return index;
        }
    }
    return std::nullopt;
}

} // namespace nemi

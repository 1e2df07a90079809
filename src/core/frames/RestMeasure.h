#pragma once

#include "core/frames/BgraView.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nemi {

// Finds a clip's still frames: those where the cat looks as it does in the
// first frame and is not moving, so that a clip can be cut there unseen.
namespace RestMeasure {

// A coarse picture of one frame: one pixel per cell of a grid, row by row.
struct Sample {
    std::vector<std::uint8_t> rgb;  // red, green, blue per cell, shown over mid-grey
    std::vector<bool> solid;        // alpha at least 128
    std::vector<bool> covered;      // alpha above 2

    bool operator==(const Sample&) const = default;
};

// Samples a premultiplied frame (at least 1 × 1) on a grid of at most
// grid × grid cells; a frame smaller than the grid is read at every pixel.
Sample sample(BgraView frame, int grid);

// The mean per-channel colour difference, 0 to 255, over the cells that
// either sample covers.
double difference(const Sample& a, const Sample& b);

// The ascending indices of the still frames; frame 0 always is one.
std::vector<int> stillFrames(std::span<const Sample> samples);

// The same for samples held elsewhere; frames that point at one sample are
// the same picture.
std::vector<int> stillFramesOf(std::span<const Sample* const> samples);

} // namespace RestMeasure

} // namespace nemi

#include "core/computer/SettleDetector.h"

namespace nemi {

namespace {

// Frame times come from sums of intervals: 0.04 x 4 may land a hair below 0.16.
constexpr double tolerance = 1e-9;

} // namespace

SettleDetector::SettleDetector(LumaFrame baseline, std::optional<CellPoint> cursor, SettleConfig config)
    : config_(config)
    , baseline_(baseline)
    , baselineCursor_(cursor)
    , previous_(std::move(baseline))
    , previousCursor_(cursor)
{
}

bool SettleDetector::differs(const LumaFrame& frame, const LumaFrame& from, const std::optional<CursorMask>& mask) const
{
    const FrameDifference difference = frame.difference(from, config_.cellDelta, mask ? &*mask : nullptr);
    return difference.changedCells >= config_.minChangedCells;
}

SettleStatus SettleDetector::observe(const LumaFrame& frame, double time, std::optional<CellPoint> cursor)
{
    std::optional<CursorMask> mask;
    for (const std::optional<CellPoint>& point : {baselineCursor_, previousCursor_, cursor}) {
        if (point) {
            if (!mask) {
                mask = CursorMask{{}, config_.cursorRadius};
            }
            mask->points.push_back(*point);
        }
    }
    if (differs(frame, previous_, mask)) {
        lastChange_ = time;
        stableFrames_ = 0;
    } else {
        ++stableFrames_;
    }
    if (!changed_ && differs(frame, baseline_, mask)) {
        changed_ = true;
    }
    previous_ = frame;
    previousCursor_ = cursor;

    if (time + tolerance >= config_.minWait && time - lastChange_ + tolerance >= config_.stableFor
        && stableFrames_ >= config_.minStableFrames) {
        return SettleStatus::settled(changed_);
    }
    if (time + tolerance >= config_.maxWait) {
        return SettleStatus::timedOut(changed_);
    }
    return SettleStatus::waiting();
}

} // namespace nemi

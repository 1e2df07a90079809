#pragma once

#include "core/computer/LumaFrame.h"
#include "core/computer/SettleConfig.h"

#include <optional>

namespace nemi {

// What the settle detector says of the screen so far.
struct SettleStatus {
    enum class Kind { waiting, settled, timedOut };

    Kind kind = Kind::waiting;
    // Some frame differed from the one before the step; false while waiting.
    bool sawChange = false;

    static SettleStatus waiting() { return {}; }
    static SettleStatus settled(bool changed) { return {Kind::settled, changed}; }
    static SettleStatus timedOut(bool changed) { return {Kind::timedOut, changed}; }

    bool isSettled() const { return kind == Kind::settled; }
    // Whether the screen changed, once the wait has ended.
    std::optional<bool> changed() const
    {
        return kind == Kind::waiting ? std::nullopt : std::optional<bool>(sawChange);
    }

    bool operator==(const SettleStatus&) const = default;
};

// Watches thumbnails of the screen, taken one after another after a step,
// until the screen holds still: no change for stableFor seconds over at
// least minStableFrames frames, and not before minWait; it gives up at
// maxWait. What happens around the pointer (where it was before the step,
// in the last frame and now) is left out. A plain value: the settle loop
// owns it, passes every frame and its time in, and nothing else reads it.
class SettleDetector {
public:
    SettleDetector(LumaFrame baseline, std::optional<CellPoint> cursor, SettleConfig config);

    // time: seconds since the wait began.
    SettleStatus observe(const LumaFrame& frame, double time, std::optional<CellPoint> cursor);

    bool operator==(const SettleDetector&) const = default;

private:
    bool differs(const LumaFrame& frame, const LumaFrame& from, const std::optional<CursorMask>& mask) const;

    SettleConfig config_;
    LumaFrame baseline_;
    std::optional<CellPoint> baselineCursor_;
    LumaFrame previous_;
    std::optional<CellPoint> previousCursor_;
    double lastChange_ = 0;
    std::int64_t stableFrames_ = 0;
    bool changed_ = false;
};

} // namespace nemi

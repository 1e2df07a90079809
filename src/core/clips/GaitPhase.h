#pragma once

#include <optional>
#include <vector>

namespace nemi {

// Where a gait loop's legs are: a position in frames that grows with the
// distance walked, braked so that the cat comes to rest on a frame where a
// foot is planted, and finished to such a frame once it stands.
struct GaitPhase {
    int frameCount = 1;
    // Ascending, distinct, within the cycle, never empty.
    std::vector<int> footfalls{0};
    // Frames; grows without bound (the frame is taken modulo frameCount).
    double position = 0;
    bool moving = false;
    // The position braked or finished to; none while walking freely.
    std::optional<double> target;
    // Points per second of the previous frame.
    double lastSpeed = 0;

    GaitPhase(int frameCount, std::vector<int> footfalls);

    int frameIndex() const;
    // Moving starts at 8 points per second and goes on down to 6.
    void sense(double speed) { moving = speed >= (moving ? 6 : 8); }
    // distance: points travelled this frame; speed: points per second now;
    // timeToRest: seconds until the engine expects the cat to rest; stride:
    // points one pass of the loop covers.
    void brake(double distance, double speed, double timeToRest, double stride);
    // Runs on at the loop's own pace to the next footfall.
    void finish(double dt, double loopSeconds);
    // Steps the free cycle by a distance, the cadence easing off above twice
    // the stride speed and never reaching three times it; without a stride
    // (a clip without frames) by the clock at the loop's own pace.
    void walk(double distance, double speed, double stride, double loopSeconds, double dt);

    bool operator==(const GaitPhase&) const = default;

private:
    // Footfall positions from the current cycle on, three cycles' worth.
    std::vector<double> candidates() const;
};

} // namespace nemi

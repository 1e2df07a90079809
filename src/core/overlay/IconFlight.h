#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Vec2.h"

#include <optional>
#include <vector>

namespace nemi {

// The path of a batted file icon across the desktop: a quadratic arc that
// spins, shrinks and fades, bent where it can be so that it does not pass
// through the cat. Desktop points, y up; times in seconds from the start.
struct IconFlight {
    enum class Edge { left, right, bottom };
    enum class Ending { into, away };

    struct Pose {
        Vec2 center;
        double scale = 1;
        double rotation = 0;
        double alpha = 1;

        bool operator==(const Pose&) const = default;
    };

    static constexpr double shortest = 0.6;
    static constexpr double longest = 0.9;
    static constexpr double longDistance = 1200;
    static constexpr double arcShare = 0.3;
    static constexpr double arcLeast = 60;
    static constexpr double arcMost = 240;
    static constexpr double spinMost = 0.45;
    static constexpr double spinLeast = 0.15;
    static constexpr double intoShare = 0.45;
    static constexpr double awayScale = 0.7;
    static constexpr double intoFade = 0.15;
    static constexpr double awayFade = 0.45;
    static constexpr double bodyClearance = 6;
    // Poses per second a flight is played and judged at.
    static constexpr double sampleRate = 60;

    Vec2 start;
    Vec2 end;
    Vec2 control;
    double duration = 0;
    double startScale = 1;
    double endScale = 1;
    double startRotation = 0;
    double spin = 0;
    Ending ending = Ending::into;

    bool operator==(const IconFlight&) const = default;

    // Into a target rectangle on the same display (the trash, a folder).
    static IconFlight into(Rect target, Rect icon, Rect display, double startScale, double startRotation,
                           std::optional<Rect> clearing);
    // Off the display: toward a point on another display, or off the edge
    // the dock and the cat leave free.
    static IconFlight away(Rect icon, const ScreenDesc& display, std::optional<Vec2> toward, double startScale,
                           double startRotation, std::optional<Rect> clearing);

    Pose pose(double time) const;
    // From the start to the end inclusive, evenly spaced.
    std::vector<Pose> samples(double rate) const;
    // How many visible poses at the sample rate overlap the body.
    int crossings(Rect body, Rect icon) const;

    // How many evenly spaced samples, both ends included, cover that long at that rate.
    static int sampleCount(double rate, double duration);
    // Cubic ease-in-out of a progress clamped to 0...1.
    static double ease(double progress);
    // The edge with the widest panel; the bottom when no panel is wider than a point.
    static Edge dockEdge(const ScreenDesc& display);
    // The icon leaves on its own side of the cat, or the dock's side when level.
    static Edge awayEdge(Edge dock, Rect icon, std::optional<Rect> cat);
    // The part of the cat's box beyond the icon's own lane, which the arc must avoid.
    static std::optional<Rect> body(Rect cat, Rect icon, double startScale);

private:
    static IconFlight shaped(Vec2 from, Vec2 to, Rect icon, Rect display, double startScale, double startRotation,
                             double endScale, Ending ending, double& top);
    static IconFlight cleared(Rect icon, Rect display, std::optional<Rect> clearing, double top, IconFlight flight);
    static IconFlight clear(Rect body, Vec2 usual, Rect icon, Rect display, double ceiling, IconFlight flight);
};

} // namespace nemi

#pragma once

namespace nemi {

// The five named motions of the app's views: four springs and a fade.
enum class NemiMotion { press, pop, morph, settle, fade };

// A spring that starts at rest and settles on its target, in the terms
// views speak: how long one swing takes and how much of it is damped.
struct SpringCurve {
    double response = 0.5;
    // 1 settles without overshoot; below 1 overshoots.
    double dampingFraction = 1;

    // Progress from 0 towards 1 at t seconds (above 1 while it overshoots).
    double progress(double t) const;
    // When the remaining swing stays below a thousandth of the distance.
    double settlingSeconds() const;

    bool operator==(const SpringCurve&) const = default;
};

// The curve a motion runs with.
struct MotionCurve {
    enum class Kind { spring, easeOut, easeInOut };

    Kind kind = Kind::spring;
    SpringCurve spring;
    // Seconds, for the eased curves.
    double duration = 0;

    // How long the motion runs: a spring until it settles.
    double seconds() const;
    // Progress from 0 towards 1 at t seconds; 1 from seconds() on. A spring
    // that overshoots passes 1 on the way.
    double progress(double t) const;
    // The eased curves at a fraction of their duration.
    static double easeOut(double fraction);
    static double easeInOut(double fraction);

    bool operator==(const MotionCurve&) const = default;
};

// The motion's own curve; under reduced motion every motion becomes the
// short cross-fade.
MotionCurve motionCurve(NemiMotion motion, bool reducesMotion);

// The 0.15 s ease-in-out that replaces every motion under reduced motion.
inline constexpr MotionCurve crossfade{MotionCurve::Kind::easeInOut, {}, 0.15};

} // namespace nemi

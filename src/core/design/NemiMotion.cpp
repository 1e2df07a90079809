#include "core/design/NemiMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi {

namespace {

constexpr double settledWithin = 1e-3;

} // namespace

double SpringCurve::progress(double t) const
{
    if (t <= 0) {
        return 0;
    }
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double zeta = std::clamp(dampingFraction, 0.0, 1.0);
    double displacement = 0;
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        displacement = std::exp(-zeta * omega * t)
            * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    } else {
        displacement = (1 + omega * t) * std::exp(-omega * t);
    }
    return 1 - displacement;
}

double SpringCurve::settlingSeconds() const
{
    // The swing's envelope only shrinks, so the first step at which it stays
    // below the bound for good is found by walking forward.
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double zeta = std::clamp(dampingFraction, 0.0, 1.0);
    const double step = response / 200;
    double t = 0;
    while (t < 60 * response) {
        const double envelope = zeta < 1
            ? std::exp(-zeta * omega * t) / std::sqrt(1 - zeta * zeta)
            : (1 + omega * t) * std::exp(-omega * t);
        if (envelope < settledWithin) {
            return t;
        }
        t += step;
    }
    return t;
}

double MotionCurve::seconds() const
{
    return kind == Kind::spring ? spring.settlingSeconds() : std::max(0.0, duration);
}

double MotionCurve::progress(double t) const
{
    const double length = seconds();
    if (t >= length) {
        return 1;
    }
    if (t <= 0) {
        return 0;
    }
    switch (kind) {
    case Kind::spring:
        return spring.progress(t);
    case Kind::easeOut:
        return easeOut(t / length);
    case Kind::easeInOut:
        return easeInOut(t / length);
    }
    return 1;
}

// Both cubic: fast out of the start, and slow at both ends.
double MotionCurve::easeOut(double fraction)
{
    const double rest = 1 - std::clamp(fraction, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

double MotionCurve::easeInOut(double fraction)
{
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (f < 0.5) {
        return 4 * f * f * f;
    }
    const double rest = 2 - 2 * f;
    return 1 - rest * rest * rest / 2;
}

MotionCurve motionCurve(NemiMotion motion, bool reducesMotion)
{
    if (reducesMotion) {
        return crossfade;
    }
    using K = MotionCurve::Kind;
    switch (motion) {
    case NemiMotion::press:
        return {K::spring, {0.25, 0.6}, 0};
    case NemiMotion::pop:
        return {K::spring, {0.4, 0.65}, 0};
    case NemiMotion::morph:
        return {K::spring, {0.5, 0.7}, 0};
    case NemiMotion::settle:
        return {K::spring, {0.35, 1.0}, 0};
    case NemiMotion::fade:
        return {K::easeOut, {}, 0.18};
    }
    return crossfade;
}

} // namespace nemi

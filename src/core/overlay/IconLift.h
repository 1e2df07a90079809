#pragma once

namespace nemi {

// How a batted icon looks while it waits to fly: a little larger, rattling.
namespace IconLift {
inline constexpr double scale = 1.06;
inline constexpr double rise = 0.08;
inline constexpr double tilt = 0.04;
inline constexpr double tiltPeriod = 0.16;
// Fade-out of an icon that does not fly.
inline constexpr double fade = 0.2;
// The longest a lifted icon waits for its launch before it fades in place.
inline constexpr double wait = 4.0;

// The scale `time` seconds after the lift: growing from 1 while it rises.
double scaleAt(double time);
// The rattle's tilt, in radians, `time` seconds after the lift: still while
// it rises, then swinging between -tilt and +tilt once a period.
double rotation(double time);
} // namespace IconLift

} // namespace nemi

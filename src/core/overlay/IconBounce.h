#pragma once

#include <vector>

namespace nemi {

// A folder's icon swallowing a file: three decaying humps of extra scale.
namespace IconBounce {
inline constexpr double duration = 0.36;
inline constexpr double height = 0.2;
inline constexpr double period = 0.12;
inline constexpr double decay = 0.1;

double scale(double time);
// From 0 to the duration inclusive, evenly spaced.
std::vector<double> samples(double rate);
} // namespace IconBounce

} // namespace nemi

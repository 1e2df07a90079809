#pragma once

namespace nemi {

// The two appearances every colour of the design system has a value for.
enum class ColorScheme { light, dark };

} // namespace nemi

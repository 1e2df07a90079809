#pragma once

namespace nemi::PetCore {

// The engine's version text, read by the application at launch.
inline constexpr char version[] = "0.1.0";

} // namespace nemi::PetCore

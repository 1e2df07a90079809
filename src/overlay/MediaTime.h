#pragma once

#include <chrono>

namespace nemi {

// The overlay's time base in seconds: monotonic, shared by the frame clock's
// timestamps and the event clock that stamps pointer events.
inline double mediaTime()
{
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace nemi

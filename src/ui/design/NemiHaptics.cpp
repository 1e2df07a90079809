#include "ui/design/NemiHaptics.h"

#include "platform/HapticPerformer.h"
#include "platform/Timers.h"

#include <chrono>

namespace nemi {

NemiHaptics::NemiHaptics(const Timers& clock, HapticPerformer& performer)
    : clock_(clock)
    , performer_(performer)
{
}

void NemiHaptics::fire(NemiHapticKind kind)
{
    const double now = std::chrono::duration<double>(clock_.now().time_since_epoch()).count();
    if (!throttle_.admit(kind, now)) {
        return;
    }
    if (const auto pattern = hapticPattern(kind)) {
        performer_.perform(*pattern);
    }
}

} // namespace nemi

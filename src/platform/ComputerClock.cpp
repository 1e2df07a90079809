#include "platform/ComputerClock.h"

#include <chrono>

namespace nemi {

double SystemClock::now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SystemClock::wait(const CancelToken& cancel, double seconds)
{
    return cancel.wait(std::chrono::duration<double>(seconds));
}

} // namespace nemi

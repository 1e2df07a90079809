#include "platform/linux/BackgroundPriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace nemi {

namespace {

// Ten steps below the process: a tenth of the GUI thread's share of a
// contended core, still far from the idle class, which a loaded machine
// might starve.
constexpr int kBackgroundSteps = 10;
constexpr int kLowestNice = 19;

} // namespace

bool lowerThisThreadToBackground()
{
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int process = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    const int own = getpriority(PRIO_PROCESS, thread);
    if (errno != 0) {
        return false;
    }
    const int wanted = std::min(process + kBackgroundSteps, kLowestNice);
    if (own >= wanted) {
        return true;
    }
    return setpriority(PRIO_PROCESS, thread, wanted) == 0;
}

} // namespace nemi

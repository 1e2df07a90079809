#include "tools/browser/BrowserClock.h"

#include "system/Uptime.h"

#include <chrono>

namespace nemi {

namespace {

class SteadyBrowserClock final : public BrowserClock {
public:
    double now() override { return steadySeconds(); }
    bool wait(const CancelToken& cancel, double seconds) override
    {
        return cancel.wait(std::chrono::duration<double>(seconds));
    }
};

} // namespace

std::shared_ptr<BrowserClock> BrowserClock::real()
{
    return std::make_shared<SteadyBrowserClock>();
}

} // namespace nemi

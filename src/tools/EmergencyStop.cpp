#include "tools/EmergencyStop.h"

#include "platform/SyntheticEvents.h"
#include "tools/SerialQueue.h"

#include <algorithm>

namespace nemi {

EmergencyStop::Release EmergencyStop::releasingThrough(std::shared_ptr<SyntheticEvents> events)
{
    return [events = std::move(events)](const HeldInput& input) {
        if (input.kind == HeldInput::Kind::key) {
            events->key(input.code, false);
        } else {
            events->button(static_cast<int>(input.code), false);
        }
    };
}

EmergencyStop::EmergencyStop(SerialQueue& releaseQueue, Release release)
    : releaseQueue_(releaseQueue)
    , release_(std::move(release))
{
}

void EmergencyStop::callStarted(const std::shared_ptr<CancelToken>& token)
{
    const std::lock_guard guard(lock_);
    calls_.push_back(token);
}

void EmergencyStop::callEnded(const std::shared_ptr<CancelToken>& token)
{
    const std::lock_guard guard(lock_);
    std::erase(calls_, token);
}

void EmergencyStop::pressed(const HeldInput& input)
{
    const std::lock_guard guard(lock_);
    held_.push_back(input);
}

void EmergencyStop::released(const HeldInput& input)
{
    const std::lock_guard guard(lock_);
    // The latest press of it is the one let go.
    const auto last = std::find(held_.rbegin(), held_.rend(), input);
    if (last != held_.rend()) {
        held_.erase(std::next(last).base());
    }
}

void EmergencyStop::stop()
{
    std::vector<std::shared_ptr<CancelToken>> calls;
    std::vector<HeldInput> held;
    {
        const std::lock_guard guard(lock_);
        calls.swap(calls_);
        held.swap(held_);
    }
    // A cancel handler may end its call, which takes the lock again.
    for (const auto& token : calls) {
        token->cancel();
    }
    if (held.empty()) {
        return;
    }
    releaseQueue_.post([release = release_, held = std::move(held)] {
        std::for_each(held.rbegin(), held.rend(), release);
    });
}

} // namespace nemi

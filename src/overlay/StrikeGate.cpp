#include "overlay/StrikeGate.h"

#include "platform/CancelToken.h"

#include <algorithm>
#include <chrono>

namespace nemi {

namespace {

// Longer waits are cut to this, so the deadline cannot overflow the clock.
constexpr double longestWait = 3600;

} // namespace

void StrikeGate::set(StrikeOutcome outcome)
{
    {
        const std::lock_guard lock(m_condition);
        if (!m_outcome) {
            m_outcome = outcome;
        }
    }
    m_changed.notify_all();
}

std::optional<StrikeOutcome> StrikeGate::wait(double timeout, CancelToken& cancel)
{
    // Runs at once when the token is cancelled already.
    cancel.onCancel([weak = weak_from_this()] {
        if (const auto gate = weak.lock()) {
            {
                const std::lock_guard lock(gate->m_condition);
                gate->m_woken = true;
            }
            gate->m_changed.notify_all();
        }
    });
    // A wait that is not positive (or not a number) only reads the outcome.
    const double seconds = timeout > 0 ? std::min(timeout, longestWait) : 0.0;
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock lock(m_condition);
    m_changed.wait_until(lock, deadline, [this] { return m_outcome.has_value() || m_woken; });
    return m_outcome;
}

void StrikeGate::setAskedID(int id)
{
    const std::lock_guard lock(m_state);
    m_askedID = id;
}

std::optional<int> StrikeGate::askedID() const
{
    const std::lock_guard lock(m_state);
    return m_askedID;
}

void StrikeGate::abandon()
{
    const std::lock_guard lock(m_state);
    m_abandoned = true;
}

bool StrikeGate::isAbandoned() const
{
    const std::lock_guard lock(m_state);
    return m_abandoned;
}

} // namespace nemi

#include "platform/CancelToken.h"

namespace nemi {

namespace {

// Longer waits are cut to this, so the deadline cannot overflow the clock.
constexpr std::chrono::hours longestWait{24 * 365};

} // namespace

bool CancelToken::isCancelled() const
{
    const std::lock_guard lock(m_lock);
    return m_cancelled;
}

void CancelToken::onCancel(Handler handler)
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_cancelled) {
            m_handlers.push_back(std::move(handler));
            return;
        }
    }
    handler();
}

bool CancelToken::cancel()
{
    std::vector<Handler> handlers;
    {
        const std::lock_guard lock(m_lock);
        if (m_cancelled) {
            return false;
        }
        m_cancelled = true;
        handlers.swap(m_handlers);
    }
    m_changed.notify_all();
    for (Handler& handler : handlers) {
        handler();
    }
    return true;
}

bool CancelToken::wait(std::chrono::duration<double> timeout) const
{
    std::unique_lock lock(m_lock);
    if (!(timeout.count() > 0)) { // also NaN
        return m_cancelled;
    }
    const auto bounded = timeout < longestWait ? timeout : std::chrono::duration<double>(longestWait);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(bounded);
    m_changed.wait_until(lock, deadline, [this] { return m_cancelled; });
    return m_cancelled;
}

} // namespace nemi

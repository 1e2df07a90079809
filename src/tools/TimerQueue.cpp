#include "tools/TimerQueue.h"

namespace nemi {

TimerQueue::TimerQueue(QString label, std::string threadName)
    : m_worker(std::move(label), std::move(threadName), [this](std::unique_lock<std::mutex>& lock) { run(lock); })
{
}

Timers::Token TimerQueue::schedule(std::chrono::milliseconds delay, std::function<void()> work)
{
    const std::lock_guard lock(m_worker.mutex());
    const Token token = m_next++;
    m_work.emplace(std::pair(now() + delay, token), std::move(work));
    m_worker.wake();
    return token;
}

void TimerQueue::cancel(Token token)
{
    const std::lock_guard lock(m_worker.mutex());
    std::erase_if(m_work, [token](const auto& entry) { return entry.first.second == token; });
}

void TimerQueue::run(std::unique_lock<std::mutex>& lock)
{
    while (!m_worker.stopping()) {
        if (m_work.empty()) {
            m_worker.changed().wait(lock);
            continue;
        }
        const auto next = m_work.begin();
        if (next->first.first > now()) {
            m_worker.changed().wait_until(lock, next->first.first);
            continue;
        }
        std::function<void()> work = std::move(next->second);
        m_work.erase(next);
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace nemi

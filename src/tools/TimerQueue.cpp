#include "tools/TimerQueue.h"

#include <pthread.h>

namespace nemi {

TimerQueue::TimerQueue(QString label, std::string threadName)
    : m_label(std::move(label))
    , m_thread([this, name = std::move(threadName)] { run(name); })
{
}

TimerQueue::~TimerQueue()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

Timers::Token TimerQueue::schedule(std::chrono::milliseconds delay, std::function<void()> work)
{
    const std::lock_guard lock(m_lock);
    const Token token = m_next++;
    m_work.emplace(std::pair(now() + delay, token), std::move(work));
    m_changed.notify_one();
    return token;
}

void TimerQueue::cancel(Token token)
{
    const std::lock_guard lock(m_lock);
    std::erase_if(m_work, [token](const auto& entry) { return entry.first.second == token; });
}

void TimerQueue::run(const std::string& threadName)
{
    pthread_setname_np(pthread_self(), threadName.c_str());
    std::unique_lock lock(m_lock);
    while (!m_stopping) {
        if (m_work.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto next = m_work.begin();
        if (next->first.first > now()) {
            m_changed.wait_until(lock, next->first.first);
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

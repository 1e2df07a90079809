#include "tools/SerialQueue.h"

namespace nemi {

SerialQueue::SerialQueue(QString label, std::string threadName)
    : m_worker(std::move(label), std::move(threadName), [this](std::unique_lock<std::mutex>& lock) { run(lock); })
{
}

void SerialQueue::post(std::function<void()> work)
{
    const std::lock_guard lock(m_worker.mutex());
    m_work.push_back(std::move(work));
    m_worker.wake();
}

void SerialQueue::run(std::unique_lock<std::mutex>& lock)
{
    for (;;) {
        m_worker.changed().wait(lock, [this] { return m_worker.stopping() || !m_work.empty(); });
        if (m_work.empty()) {
            return;
        }
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace nemi

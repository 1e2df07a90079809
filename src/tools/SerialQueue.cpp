#include "tools/SerialQueue.h"

#include <pthread.h>

namespace nemi {

SerialQueue::SerialQueue(QString label, std::string threadName)
    : m_label(std::move(label))
    , m_thread([this, name = std::move(threadName)] { run(name); })
{
}

SerialQueue::~SerialQueue()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_posted.notify_one();
    m_thread.join();
}

void SerialQueue::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(m_lock);
        m_work.push_back(std::move(work));
    }
    m_posted.notify_one();
}

void SerialQueue::run(const std::string& threadName)
{
    pthread_setname_np(pthread_self(), threadName.c_str());
    std::unique_lock lock(m_lock);
    for (;;) {
        m_posted.wait(lock, [this] { return m_stopping || !m_work.empty(); });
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

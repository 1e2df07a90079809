#include "tools/WorkerThread.h"

#include <pthread.h>

namespace nemi {

WorkerThread::WorkerThread(QString label, std::string threadName, Loop loop)
    : m_label(std::move(label))
    , m_threadName(std::move(threadName))
    , m_loop(std::move(loop))
{
}

WorkerThread::~WorkerThread()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void WorkerThread::wake()
{
    if (m_thread.joinable()) {
        m_changed.notify_one();
        return;
    }
    // The loop takes the lock once the caller lets it go, and finds the work.
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), m_threadName.c_str());
        std::unique_lock lock(m_lock);
        m_loop(lock);
    });
}

} // namespace nemi

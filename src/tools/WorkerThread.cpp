#include "tools/WorkerThread.h"

#include <pthread.h>

namespace nemi {

WorkerThread::WorkerThread(QString label, std::string threadName, Loop loop)
    : m_label(std::move(label))
    , m_thread([this, name = std::move(threadName), loop = std::move(loop)] {
        pthread_setname_np(pthread_self(), name.c_str());
        std::unique_lock lock(m_lock);
        loop(lock);
    })
{
}

WorkerThread::~WorkerThread()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

} // namespace nemi

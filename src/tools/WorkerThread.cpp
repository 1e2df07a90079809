#include "tools/WorkerThread.h"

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
    if (m_thread) {
        pthread_join(*m_thread, nullptr);
    }
}

void WorkerThread::wake()
{
    if (m_thread) {
        m_changed.notify_one();
        return;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread{};
    // The loop takes the lock once the caller lets it go, and finds the work.
    const auto run = [](void* worker) -> void* {
        auto* self = static_cast<WorkerThread*>(worker);
        pthread_setname_np(pthread_self(), self->m_threadName.c_str());
        std::unique_lock lock(self->m_lock);
        self->m_loop(lock);
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, run, this) == 0) {
        m_thread = thread;
    }
    pthread_attr_destroy(&attributes);
}

} // namespace nemi

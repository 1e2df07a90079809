#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <pthread.h>

namespace nemi {

// A named thread for a queue of work: it runs the queue's loop with the
// queue's lock held, and the destructor asks the loop to stop, wakes it and
// waits for it. The thread starts when the queue is first given work: a
// queue the program never uses (most of them, in a session without computer
// use) has no thread idling beside it. The queue keeps it as its last
// member, so it ends before the rest goes.
//
// Its stack is stackBytes, not the system's 8 MB: in a session of chats,
// cards and tool calls the deepest of these threads touched under 50 KB.
class WorkerThread {
public:
    // Runs on the thread with the lock held; it sleeps on changed() and
    // returns once stopping() says so (having run what it still must).
    using Loop = std::function<void(std::unique_lock<std::mutex>& lock)>;

    // The label names the queue in diagnostics; the thread name is what the
    // system shows (at most 15 bytes on Linux, so it is kept short).
    WorkerThread(QString label, std::string threadName, Loop loop);
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

    const QString& label() const { return m_label; }
    // Guards the queue's own state as well.
    std::mutex& mutex() { return m_lock; }
    std::condition_variable& changed() { return m_changed; }
    // The queue has work for the loop: starts the thread the first time,
    // else wakes the loop. Called with the lock held.
    void wake();
    // Read with the lock held.
    bool stopping() const { return m_stopping; }

    static constexpr std::size_t stackBytes = 1024 * 1024;

private:
    QString m_label;
    std::string m_threadName;
    Loop m_loop;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::optional<pthread_t> m_thread; // once started
};

} // namespace nemi

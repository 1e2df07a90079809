#pragma once

#include "tools/WorkerThread.h"

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace nemi {

// A worker thread that runs posted work one piece at a time, in the order it
// was posted.
class SerialQueue {
public:
    // As for WorkerThread: the label names the queue in diagnostics, the
    // short thread name is what the system shows.
    SerialQueue(QString label, std::string threadName);
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    // Runs what is still queued, then ends the thread: nothing posted is lost.
    ~SerialQueue() = default;

    const QString& label() const { return m_worker.label(); }

    void post(std::function<void()> work);

private:
    void run(std::unique_lock<std::mutex>& lock);

    std::deque<std::function<void()>> m_work;
    WorkerThread m_worker; // last, so its thread ends before the rest goes
};

} // namespace nemi

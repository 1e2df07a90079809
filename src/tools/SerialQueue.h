#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace nemi {

// A worker thread that runs posted work one piece at a time, in the order it
// was posted.
class SerialQueue {
public:
    // The label names the queue in diagnostics; the thread name is what
    // the system shows (at most 15 bytes on Linux, so it is kept short).
    SerialQueue(QString label, std::string threadName);
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    // Runs what is still queued, then ends the thread: nothing posted is lost.
    ~SerialQueue();

    const QString& label() const { return m_label; }

    void post(std::function<void()> work);

private:
    void run(const std::string& threadName);

    QString m_label;
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread; // last, so it starts after the rest is ready
};

} // namespace nemi

#pragma once

#include "platform/Timers.h"
#include "tools/WorkerThread.h"

#include <QString>

#include <map>
#include <mutex>
#include <string>

namespace nemi {

// Timers on a worker thread of their own: work runs there once its delay is
// over, one piece at a time, in order of time and then of scheduling. Any
// thread may schedule and cancel.
class TimerQueue final : public Timers {
public:
    // As for WorkerThread: the label names it in diagnostics, the short
    // thread name is what the system shows.
    TimerQueue(QString label, std::string threadName);
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;
    // Work not yet due is dropped.
    ~TimerQueue() override = default;

    const QString& label() const { return m_worker.label(); }

    Token schedule(std::chrono::milliseconds delay, std::function<void()> work) override;
    void cancel(Token token) override;
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }

private:
    void run(std::unique_lock<std::mutex>& lock);

    std::map<std::pair<std::chrono::steady_clock::time_point, Token>, std::function<void()>> m_work;
    Token m_next = 1;
    WorkerThread m_worker; // last, so its thread ends before the rest goes
};

} // namespace nemi

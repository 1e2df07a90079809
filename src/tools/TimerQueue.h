#pragma once

#include "platform/Timers.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace nemi {

// Timers on a worker thread of their own: work runs there once its delay is
// over, one piece at a time, in order of time and then of scheduling. Any
// thread may schedule and cancel.
class TimerQueue final : public Timers {
public:
    // As for SerialQueue: the label names it in diagnostics, the short
    // thread name is what the system shows.
    TimerQueue(QString label, std::string threadName);
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;
    // Work not yet due is dropped.
    ~TimerQueue() override;

    const QString& label() const { return m_label; }

    Token schedule(std::chrono::milliseconds delay, std::function<void()> work) override;
    void cancel(Token token) override;
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }

private:
    void run(const std::string& threadName);

    QString m_label;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::pair<std::chrono::steady_clock::time_point, Token>, std::function<void()>> m_work;
    Token m_next = 1;
    bool m_stopping = false;
    std::thread m_thread; // last, so it starts after the rest is ready
};

} // namespace nemi

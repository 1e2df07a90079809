#pragma once

#include "platform/Timers.h"

#include <map>
#include <optional>
#include <utility>

namespace nemi {

// Timers whose time moves only when the test says so.
class ManualTimers final : public Timers {
public:
    Token schedule(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        const Token token = m_next++;
        m_work.emplace(std::pair(m_now + delay, token), std::move(work));
        return token;
    }

    void cancel(Token token) override
    {
        for (auto it = m_work.begin(); it != m_work.end(); ++it) {
            if (it->first.second == token) {
                m_work.erase(it);
                return;
            }
        }
    }

    std::chrono::steady_clock::time_point now() const override
    {
        return m_followedSince ? m_now + (std::chrono::steady_clock::now() - *m_followedSince) : m_now;
    }

    // The clock also moves as real time passes, for benches that time real
    // work (the GUI thread's pacing reads it); the work still runs only when
    // advanced.
    void followRealTime() { m_followedSince = std::chrono::steady_clock::now(); }

    // Moves time on, running what falls due in order of time, then of scheduling.
    void advance(std::chrono::milliseconds by)
    {
        const auto target = m_now + by;
        while (!m_work.empty() && m_work.begin()->first.first <= target) {
            auto next = m_work.begin();
            m_now = next->first.first;
            auto work = std::move(next->second);
            m_work.erase(next);
            work();
        }
        m_now = target;
    }

    // How long until the earliest waiting work, if any.
    std::optional<std::chrono::milliseconds> nextDelay() const
    {
        if (m_work.empty()) {
            return std::nullopt;
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_work.begin()->first.first - m_now);
    }

    std::size_t pending() const { return m_work.size(); }

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
    Token m_next = 1;
    std::optional<std::chrono::steady_clock::time_point> m_followedSince;
    std::map<std::pair<std::chrono::steady_clock::time_point, Token>, std::function<void()>> m_work;
};

} // namespace nemi

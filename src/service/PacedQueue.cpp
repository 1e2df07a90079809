#include "service/PacedQueue.h"

#include <utility>

namespace nemi {

PacedQueue::PacedQueue(Budget budget, const Timers& clock, QObject* parent)
    : QObject(parent)
    , m_budget(budget)
    , m_clock(clock)
{
}

void PacedQueue::post(std::function<void()> work)
{
    m_work.push_back(std::move(work));
    nextTurn();
}

void PacedQueue::clear()
{
    m_work.clear();
}

void PacedQueue::nextTurn()
{
    if (m_turnPosted || m_work.empty()) {
        return;
    }
    m_turnPosted = true;
    // A queued call, not a timer: Qt runs the calls posted while it runs
    // posted calls only in its next pass, after the window system's events
    // and the timers that fell due meanwhile.
    QMetaObject::invokeMethod(this, &PacedQueue::turn, Qt::QueuedConnection);
}

void PacedQueue::turn()
{
    m_turnPosted = false;
    const auto began = m_clock.now();
    std::size_t ran = 0;
    while (!m_work.empty() && (ran == 0 || (ran < m_budget.items && m_clock.now() - began < m_budget.time))) {
        // Taken out first: the piece may post more, or clear the queue.
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        ++ran;
        work();
    }
    nextTurn();
}

} // namespace nemi

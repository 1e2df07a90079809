#include "platform/PacedQueue.h"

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

bool PacedQueue::runNow(const std::function<void()>& work)
{
    if (!m_work.empty() || !hasRoom()) {
        return false;
    }
    run(work);
    return true;
}

void PacedQueue::clear()
{
    m_work.clear();
}

bool PacedQueue::hasRoom()
{
    if (!m_turnOpen) {
        m_turnOpen = true;
        m_spent = {};
        m_ran = 0;
        // The turn ends when the event loop comes round to the queue.
        nextTurn();
    }
    return withinBudget();
}

bool PacedQueue::withinBudget() const
{
    return m_ran == 0 || (m_ran < m_budget.items && m_spent < m_budget.time);
}

bool PacedQueue::continueInTurn()
{
    if (!m_pieceBegan || m_ran >= m_budget.items || m_spent + (m_clock.now() - *m_pieceBegan) >= m_budget.time) {
        return false;
    }
    ++m_ran;
    return true;
}

void PacedQueue::run(const std::function<void()>& work)
{
    ++m_ran;
    // A piece run within another counts within it.
    const std::optional<std::chrono::steady_clock::time_point> outer = std::exchange(m_pieceBegan, m_clock.now());
    work();
    if (!outer) {
        m_spent += m_clock.now() - *m_pieceBegan;
    }
    m_pieceBegan = outer;
}

void PacedQueue::nextTurn()
{
    if (m_turnPosted) {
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
    m_turnOpen = true;
    m_spent = {};
    m_ran = 0;
    while (!m_work.empty() && withinBudget()) {
        // Taken out first: the piece may post more, or clear the queue.
        const std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        run(work);
    }
    // Work run at once later in this pass counts against this turn too.
    if (!m_work.empty() || m_ran > 0) {
        nextTurn();
    } else {
        m_turnOpen = false;
    }
}

} // namespace nemi

#pragma once

#include "platform/Timers.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

namespace nemi {

// Work for the GUI thread that may come in floods, run in the order it was
// posted but a bounded amount per turn of the event loop: a turn runs pieces
// until `items` have run or `time` has passed since it began, then leaves
// the loop to paint, take input and fire timers before the next turn. Each
// turn runs at least one piece, so the queue always moves on.
class PacedQueue final : public QObject {
public:
    struct Budget {
        std::size_t items = 1;
        std::chrono::milliseconds time{0};
    };

    // The turn's time is read from `clock`.
    PacedQueue(Budget budget, const Timers& clock, QObject* parent = nullptr);

    // Runs `work` in a later turn, after everything posted before it.
    void post(std::function<void()> work);
    // Drops the work not run yet; a piece may call it.
    void clear();

    std::size_t waiting() const { return m_work.size(); }

private:
    void turn();
    void nextTurn();

    Budget m_budget;
    const Timers& m_clock;
    std::deque<std::function<void()>> m_work;
    bool m_turnPosted = false;
};

} // namespace nemi

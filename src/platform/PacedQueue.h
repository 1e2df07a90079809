#pragma once

#include "platform/Timers.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

namespace nemi {

// The one way work is spread over turns of the GUI thread's event loop: a
// flood of the agent socket's messages, a huge answer laid out in steps,
// a chat of many long messages opened at once. Work runs in the order it
// was posted but a bounded amount per turn: a turn runs pieces until
// `items` have run or they have taken `time` in all, then leaves the loop to
// paint, take input and fire timers before the next turn. Each turn runs at
// least one piece, so the queue always moves on.
//
// Work may also ask to run at once (`runNow`): it does while the turn it
// comes in has budget left and nothing waits, and counts against that
// budget, so a small change shows in the turn it comes in while many of
// them in one turn still leave the thread on time. A turn lasts until the
// event loop comes round to the queue again.
class PacedQueue final : public QObject {
public:
    struct Budget {
        std::size_t items = 1;
        std::chrono::milliseconds time{0};
    };

    // What a turn of the GUI thread gives paced work: half a frame, so that
    // input, timers, paints and the cat's own frames still come in time. A
    // tool call is a few hundred microseconds of work (decided, logged,
    // perhaps answered), a stretch of a huge answer a millisecond or two.
    static constexpr Budget turnBudget{32, std::chrono::milliseconds(8)};

    // The turn's time is read from `clock`.
    PacedQueue(Budget budget, const Timers& clock, QObject* parent = nullptr);

    // Runs `work` in a later turn, after everything posted before it.
    void post(std::function<void()> work);
    // Runs `work` now when this turn has budget left and nothing waits;
    // says whether it did.
    bool runNow(const std::function<void()>& work);
    // Asked by the piece running now before it does another piece's worth
    // of work itself, in place of posting it: whether the turn has budget
    // left for it, which it then counts. Work that makes itself smaller
    // pieces so does what follows each (a layout, a paint) once a turn.
    bool continueInTurn();
    // Drops the work not run yet; a piece may call it.
    void clear();

    std::size_t waiting() const { return m_work.size(); }

private:
    // Whether the turn under way has budget left, starting one if none is.
    bool hasRoom();
    bool withinBudget() const;
    // Runs a piece, counting it against the turn.
    void run(const std::function<void()>& work);
    void turn();
    void nextTurn();

    Budget m_budget;
    const Timers& m_clock;
    std::deque<std::function<void()>> m_work;
    bool m_turnPosted = false;
    // From the turn's first work until the event loop comes round again.
    bool m_turnOpen = false;
    // What the turn's pieces have taken so far, and how many ran.
    std::chrono::steady_clock::duration m_spent{};
    std::size_t m_ran = 0;
    // When the piece running now began, while one runs.
    std::optional<std::chrono::steady_clock::time_point> m_pieceBegan;
};

} // namespace nemi

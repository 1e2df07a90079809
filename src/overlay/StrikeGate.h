#pragma once

#include "core/pet/StrikeOutcome.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace nemi {

class CancelToken;

// Where the caller of a blocking paw strike waits for the GUI thread's
// answer. The first outcome set is the answer; later ones change nothing.
// The waiter's own cancel token wakes it through a handler registered on the
// token, so the token's lock and the gate's are never held together.
class StrikeGate : public std::enable_shared_from_this<StrikeGate> {
public:
    void set(StrikeOutcome outcome);

    // Sleeps until an outcome is set, the token is cancelled or the time is
    // up; the outcome, if one was set by then.
    std::optional<StrikeOutcome> wait(double timeout, CancelToken& cancel);

    // The id under which the GUI thread submitted the strike, once it did.
    void setAskedID(int id);
    std::optional<int> askedID() const;
    // The waiter stopped waiting: a strike not yet submitted never starts.
    void abandon();
    bool isAbandoned() const;

private:
    mutable std::mutex m_condition;
    std::condition_variable m_changed;
    std::optional<StrikeOutcome> m_outcome;
    bool m_woken = false;

    mutable std::mutex m_state;
    std::optional<int> m_askedID;
    bool m_abandoned = false;
};

} // namespace nemi

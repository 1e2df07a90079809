#pragma once

#include "platform/Timers.h"

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

// Watches the link under the running task. When the link goes while a task
// runs, the task is held: the service may carry it on once the link is back
// (the client asks to resume it). From the moment the link is back, the
// service has carryOnWithin to send anything for the task; one that sends
// nothing by then has dropped it (a service that restarted meanwhile has
// forgotten it and would never end it), and onGiveUp runs once. GUI thread;
// the wait runs on the given timers.
class RunLinkWatch {
public:
    // Long enough for a service that carries the task on to say so (its
    // state, the next piece of the answer or a tool call, which come at once
    // on a resumed task), short for a person looking at a stalled answer.
    static constexpr std::chrono::seconds carryOnWithin{15};

    RunLinkWatch(Timers& timers, std::function<void()> onGiveUp);
    ~RunLinkWatch();
    RunLinkWatch(const RunLinkWatch&) = delete;
    RunLinkWatch& operator=(const RunLinkWatch&) = delete;

    // The link went; `running` says whether a task was running then.
    void linkWent(bool running);
    // The link opened again.
    void linkBack();
    // A message came for the running task. Read while the link is down, it
    // came on the link that went (a piece still on its way to the session)
    // and says nothing of whether the service carries the task on; read
    // once the link is back, the service does, and nothing is held any more.
    void heard();
    // The task ended, whichever way: nothing is held any more.
    void settled();

private:
    void stopWaiting();

    Timers& m_timers;
    std::function<void()> m_onGiveUp;
    bool m_held = false;
    bool m_down = false;
    std::optional<Timers::Token> m_wait;
};

} // namespace nemi

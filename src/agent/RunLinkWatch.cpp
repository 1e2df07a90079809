#include "agent/RunLinkWatch.h"

namespace nemi {

RunLinkWatch::RunLinkWatch(Timers& timers, std::function<void()> onGiveUp)
    : m_timers(timers)
    , m_onGiveUp(std::move(onGiveUp))
{
}

RunLinkWatch::~RunLinkWatch()
{
    stopWaiting();
}

void RunLinkWatch::linkWent(bool running)
{
    // A link that goes again while the service had its time starts it afresh
    // at the next opening.
    stopWaiting();
    m_held = m_held || running;
    m_down = true;
}

void RunLinkWatch::linkBack()
{
    m_down = false;
    if (!m_held || m_wait) {
        return;
    }
    m_wait = m_timers.schedule(carryOnWithin, [this] {
        m_wait.reset();
        m_held = false;
        if (m_onGiveUp) {
            m_onGiveUp();
        }
    });
}

void RunLinkWatch::heard()
{
    if (!m_down) {
        settled();
    }
}

void RunLinkWatch::settled()
{
    m_held = false;
    stopWaiting();
}

void RunLinkWatch::stopWaiting()
{
    if (m_wait) {
        m_timers.cancel(*m_wait);
        m_wait.reset();
    }
}

} // namespace nemi

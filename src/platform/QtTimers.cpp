#include "platform/QtTimers.h"

#include <QTimer>

namespace nemi {

Timers::Token QtTimers::schedule(std::chrono::milliseconds delay, std::function<void()> work)
{
    const Token token = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, token, work = std::move(work)] {
        cancel(token);
        work();
    });
    m_timers.emplace(token, timer);
    timer->start(delay);
    return token;
}

void QtTimers::cancel(Token token)
{
    const auto found = m_timers.find(token);
    if (found == m_timers.end()) {
        return;
    }
    found->second->stop();
    found->second->deleteLater();
    m_timers.erase(found);
}

} // namespace nemi

#pragma once

#include "platform/Timers.h"

#include <QObject>

#include <map>

class QTimer;

namespace nemi {

// The timers of the running app: QTimers on the thread it lives in.
class QtTimers final : public QObject, public Timers {
public:
    using QObject::QObject;

    Token schedule(std::chrono::milliseconds delay, std::function<void()> work) override;
    void cancel(Token token) override;
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }

private:
    Token m_next = 1;
    std::map<Token, QTimer*> m_timers;
};

} // namespace nemi

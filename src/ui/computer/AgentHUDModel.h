#pragma once

#include "core/computer/AgentHUDState.h"

#include <QObject>

#include <functional>

namespace nemi {

// The state every screen's HUD shows and the actions of its buttons; the
// views redraw when it changes. GUI thread.
class AgentHUDModel final : public QObject {
    Q_OBJECT

public:
    const AgentHUDState& state() const { return state_; }
    void setState(const AgentHUDState& state)
    {
        state_ = state;
        Q_EMIT changed();
    }

    std::function<void()> onStop = [] {};
    std::function<void()> onResume = [] {};

Q_SIGNALS:
    void changed();

private:
    AgentHUDState state_{QString(), std::nullopt, std::nullopt, AgentHUDState::Phase::acting};
};

} // namespace nemi

#pragma once

#include "core/computer/AgentHUDState.h"

#include <functional>

namespace nemi {

// The HUD of computer use on every screen: what the agent does, its Stop
// button and, while the user has taken over, its Resume button. Called on
// the GUI thread.
class AgentHUDPresenting {
public:
    virtual ~AgentHUDPresenting() = default;

    virtual void show(const AgentHUDState& state) = 0;
    virtual void hide() = 0;

    // The buttons' actions, set once at start-up.
    std::function<void()> onStop;
    std::function<void()> onResume;
};

} // namespace nemi

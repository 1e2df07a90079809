#pragma once

#include "core/policy/KeyboardLayout.h"
#include "platform/AgentHUDPresenting.h"
#include "platform/ComputerCardPresenting.h"
#include "platform/ComputerClock.h"
#include "platform/InputSynth.h"
#include "platform/Pasteboarding.h"
#include "platform/PointerMarking.h"
#include "platform/SecureInput.h"
#include "system/LabelReader.h"
#include "system/ScreenSource.h"
#include "system/SystemAXProbe.h"
#include "system/SystemDesktop.h"
#include "tools/HeldInput.h"

#include <functional>
#include <memory>

namespace nemi {

class ActionLog;

// Everything through which the computer session reaches the system: one
// object per seam, so that its logic runs with test doubles, the held
// input, the action log and two ways to run work later.
struct ComputerDependencies {
    using Work = std::function<void()>;

    std::shared_ptr<ScreenSource> screen;
    std::shared_ptr<InputSynth> input;
    std::shared_ptr<SystemDesktop> desktop;
    std::shared_ptr<SystemAXProbe> ax; // one question at a time, on the executor
    std::shared_ptr<LabelReader> labels;
    std::shared_ptr<Pasteboarding> pasteboard;
    std::shared_ptr<ComputerClock> clock;
    std::shared_ptr<ComputerCardPresenting> cards;
    std::shared_ptr<AgentHUDPresenting> hud;
    std::shared_ptr<PointerMarking> pointer;
    std::shared_ptr<KeyboardLayoutProvider> layout;
    HeldInput& held;
    ActionLog* log = nullptr; // none: nothing is logged
    // Runs work on the GUI thread later, never in place, and never waits for it.
    std::function<void(Work)> onMain;
    // Runs work after a delay in seconds on a thread of its own.
    std::function<void(double seconds, Work)> later;
    // Whether a password field elsewhere holds the keyboard; none: never.
    std::shared_ptr<SecureInput> secureInput;
};

} // namespace nemi

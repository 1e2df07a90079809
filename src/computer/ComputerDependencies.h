#pragma once

#include "core/policy/KeyboardLayout.h"
#include "platform/AgentHUDPresenting.h"
#include "platform/ComputerCardPresenting.h"
#include "platform/ComputerClock.h"
#include "platform/InputSynth.h"
#include "platform/Pasteboarding.h"
#include "platform/PointerMarking.h"
#include "platform/SecureInput.h"
#include "platform/Timers.h"
#include "system/LabelReader.h"
#include "system/ScreenSource.h"
#include "system/SystemAXProbe.h"
#include "system/SystemDesktop.h"
#include "tools/ComputerActivity.h"
#include "tools/HeldInput.h"
#include "tools/PawStriking.h"

#include <functional>
#include <memory>

namespace nemi {

class ActionLog;

// Everything through which the computer session reaches the system: one
// object per seam, so that its logic runs with test doubles, the held
// input, the action log, ways to run work later, the desktop cat's paw and
// the overlay's word around each step's input.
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
    // The desktop cat's paw, which taps a target before it is clicked; none:
    // no cat, and no strike.
    std::shared_ptr<PawStriking> cat;
    // Told just before and after each step's input; none: nobody listens.
    std::shared_ptr<ComputerActivity> activity;
    // Where the hold watchdog waits: never the executor, which a step may
    // block; none: no watchdog.
    std::shared_ptr<Timers> holdTimers;

    // Lets go of every key and button synthetic input holds, through the
    // input, and of the keys lent for characters the keyboard lacks.
    void releaseHeldInput() const { releaseHeldInput(held, *input); }
    static void releaseHeldInput(HeldInput& held, InputSynth& input)
    {
        held.releaseAll(input);
        input.stepEnded();
    }
};

} // namespace nemi

#pragma once

#include "computer/ComputerSession.h"
#include "platform/InputOrigin.h"
#include "platform/PointerMoves.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/SyntheticEvents.h"
#include "platform/linux/XTestWatch.h"
#include "tools/HeldInput.h"
#include "ui/computer/AgentHUDController.h"
#include "ui/computer/ComputerCardController.h"
#include "ui/computer/PointerMarkController.h"

#include <functional>
#include <memory>

namespace nemi {

class ActionLog;
class Announcer;
class Compositor;
class ComputerActivity;
class DesignContext;
class PawStriking;
class WindowShaper;

// Computer use as the program runs it: the one source of synthetic input
// (none off X11) and what tells a person's input from it (the approval
// cards ask it too), a person's pointer moves near the HUD, the HUD, the
// pointer's ring and the approval card, what the input holds down, the
// session that runs the steps, and the HUD's Stop, which the shell sets.
//
// Start-up makes it before the device tools and the executor queues, so it
// goes after them: the queues end, running what was posted, while all a
// step borrows from here still stands. The session shares the windows and
// goes first, then the windows and the input. GUI thread.
class ComputerUse {
public:
    struct Parts {
        const DesignContext& design;
        WindowShaper& shaper;
        // None: never one.
        const Compositor* compositor;
        Announcer& announcer;
        // What tells the input XTest makes from a person's; the X server's
        // own watch when none.
        std::function<std::unique_ptr<XTestWatch>()> xtestWatch;
        // The program that reads text on the screen; the one beside the
        // program when empty.
        QString textReader;
    };

    // Everything given outlives it.
    explicit ComputerUse(Parts parts);
    ComputerUse(const ComputerUse&) = delete;
    ComputerUse& operator=(const ComputerUse&) = delete;
    ~ComputerUse();

    // Opens the session once its neighbours stand: `parts` brings the
    // program's side and this held input; the system's pieces and the
    // windows are this one's. The cat's paw and the activity were made
    // before this and outlive it. No session when the screen cannot be read.
    void start(ComputerSession::LiveParts parts, PawStriking& cat, ComputerActivity& activity, ActionLog* log);

    // Ends every task as the kill switch does: a step paused for the
    // person's Resume stops waiting, and what the input holds is let go.
    // The program calls it first as it ends, so that the executor's queue
    // runs out at once rather than at the pause's time-out.
    void end();

    const std::shared_ptr<SyntheticEvents>& events() const { return events_; }
    InputOrigin& origin() { return *origin_; }
    KeyMonitoring& keys() { return keys_; }
    HeldInput& held() { return held_; }
    // What the HUD's Stop does, which the shell sets.
    std::function<void()>& stop() { return stop_; }
    // None off X11 and until started.
    const std::shared_ptr<ComputerSession>& session() const { return session_; }

private:
    const QString textReader_;
    const std::shared_ptr<SyntheticEvents> events_;
    QtKeyMonitoring keys_;
    const std::unique_ptr<InputOrigin> origin_;
    // None without XInput 2: the HUD then takes every click.
    const std::unique_ptr<PointerMoves> pointerMoves_;
    // Shared with the session, which is let go first; both go on the GUI
    // thread, the session only once the executor has ended.
    const std::shared_ptr<AgentHUDController> hud_;
    const std::shared_ptr<PointerMarkController> ring_;
    // Approves only on a person's click.
    const std::shared_ptr<ComputerCardController> card_;
    HeldInput held_;
    std::function<void()> stop_;
    std::shared_ptr<ComputerSession> session_;
};

} // namespace nemi

#pragma once

#include <QPointer>

namespace nemi {

class AppModel;
class ShellSession;

// The one way everything the agent does is stopped, whether by the kill
// chord, the menu's "Stop everything" or the stop button of computer use:
// first every tool call cancelled and held input let go, then the task
// cancelled, the cat unpaused and its paw strikes ended.
class StopPath {
public:
    // The session outlives this object; without the model the stop routine
    // does nothing.
    StopPath(ShellSession& session, AppModel& model);

    // The first half, safe on any thread: what must not wait for the GUI
    // thread.
    void emergencyStop();
    // All of it, on the main thread.
    void stopEverything();

private:
    ShellSession& session_;
    QPointer<AppModel> model_;
};

} // namespace nemi

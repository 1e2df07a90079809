#include "app/StopPath.h"

#include "app/ShellSession.h"
#include "model/AppModel.h"
#include "model/ports/DesktopCatPort.h"

namespace nemi {

StopPath::StopPath(ShellSession& session, AppModel& model) : session_(session), model_(&model) {}

void StopPath::emergencyStop()
{
    session_.emergencyStop();
}

void StopPath::stopEverything()
{
    // Again on this thread: calls that started since the chord are stopped too.
    emergencyStop();
    if (!model_) {
        return;
    }
    session_.cancel();
    model_->setPaused(false);
    model_->desktopCat().cancelStrike(StrikeOutcome::cancelled);
}

} // namespace nemi

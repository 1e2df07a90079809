#include "app/ComputerWiring.h"

#include "agent/AgentSession.h"
#include "agent/DeviceToolHost.h"
#include "computer/ComputerSession.h"
#include "tools/ToolRouter.h"

namespace nemi {

void wireComputer(const std::shared_ptr<ComputerSession>& computer, ToolRouter& router, AgentSession& agent,
    std::function<void(const ComputerStatus&)> overlayStatus)
{
    if (!computer) {
        agent.onComputerStatus = std::move(overlayStatus);
        return;
    }
    router.computer = computer;
    computer->onProgress = agent.progressSender();
    // The router outlives the agent session: start-up makes it first.
    agent.host().judgesOnScreen = [&router](const ToolCall& call) { return router.judgesOnScreen(call); };
    const std::weak_ptr<ComputerSession> weak = computer;
    agent.onComputerStatus = [weak, overlayStatus = std::move(overlayStatus)](const ComputerStatus& status) {
        if (const std::shared_ptr<ComputerSession> session = weak.lock()) {
            session->apply(status);
        }
        overlayStatus(status);
    };
    agent.onTaskEnded = [weak](const QString& task) {
        if (const std::shared_ptr<ComputerSession> session = weak.lock()) {
            session->endTask(task);
        }
    };
    agent.onKill = [weak] {
        if (const std::shared_ptr<ComputerSession> session = weak.lock()) {
            session->killed();
        }
    };
    // Computer use's input is all that holds anything down.
    agent.host().releaseHeldInput = [weak] {
        if (const std::shared_ptr<ComputerSession> session = weak.lock()) {
            session->releaseHeldInput();
        }
    };
}

} // namespace nemi

#pragma once

#include "core/protocol/ComputerStatus.h"

#include <functional>
#include <memory>

namespace nemi {

class AgentSession;
class ComputerSession;
class ToolRouter;

// Joins the computer session to the program at start-up: the router hands it
// the computer-use calls (and the tool host leaves the policy's questions
// about them to its cards), its progress goes out through the agent session,
// and the agent session hands it the service's statuses (the overlay's
// caption follows each), the ends of tasks and the kill switch; the tool
// host's emergency stop lets go of what its input holds down. Without a
// session "computer" is unsupported and the statuses reach only the overlay.
void wireComputer(const std::shared_ptr<ComputerSession>& computer, ToolRouter& router, AgentSession& agent,
    std::function<void(const ComputerStatus&)> overlayStatus);

} // namespace nemi

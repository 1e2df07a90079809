#include "agent/AgentLog.h"

namespace nemi {

Q_LOGGING_CATEGORY(agentLog, "nemi.agent", QtInfoMsg)

} // namespace nemi

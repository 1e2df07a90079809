#include "app/standins/StandInAgentSession.h"

namespace nemi {

StandInAgentSession::StandInAgentSession(NemiAPI api, Timers& timers) : api_(api), client_(std::move(api), timers)
{
    client_.setDelegate(this);
}

QString StandInAgentSession::start(const QString&, const std::optional<QString>&)
{
    return QStringLiteral("stand-in-%1").arg(++tasks_);
}

std::vector<ActionLogEntry> StandInAgentSession::actionLogRows() const
{
    return log_.rows();
}

void StandInAgentSession::cancel()
{
    stop_.stop();
}

void StandInAgentSession::emergencyStop()
{
    stop_.stop();
}

bool StandInAgentSession::carriesToken() const
{
    return NemiAPI::mayCarryToken(api_.socketURL());
}

void StandInAgentSession::agentClientNeedsSignIn(AgentTransport&)
{
    if (onNeedsSignIn) {
        onNeedsSignIn();
    }
}

} // namespace nemi

#include "app/AgentShellSession.h"

#include "agent/AgentSession.h"
#include "service/AgentClient.h"
#include "tools/ActionLog.h"

namespace nemi {

namespace {

// The shell's slot as the session calls it: looked up at each call, since
// the shell fills its slots after this object is made.
template <typename... Args>
std::function<void(Args...)> forward(std::function<void(Args...)>& slot)
{
    return [&slot](Args... args) {
        if (slot) {
            slot(args...);
        }
    };
}

} // namespace

AgentShellSession::AgentShellSession(
    AgentSession& session, AgentClient& client, NemiAPI api, ActionLog& log, PermissionCenter& permissions)
    : session_(session)
    , client_(client)
    , api_(std::move(api))
    , log_(log)
    , permissions_(permissions)
{
    session_.onState = forward(onState);
    session_.onNews = forward(onNews);
    session_.onReply = forward(onReply);
    session_.onReminder = forward(onReminder);
    // The stage is news to no one here.
    session_.onCatJob = [this](const QString& job, const QString&) {
        if (onCatJob) {
            onCatJob(job);
        }
    };
    session_.onCatReady = forward(onCatReady);
    session_.onAccountChanged = forward(onAccountChanged);
    session_.onNeedsSignIn = forward(onNeedsSignIn);
    session_.onLink = forward(onLink);
    session_.onConversation = forward(onConversation);
    session_.onAgentMessage = forward(onAgentMessage);
    session_.onTaskDone = forward(onTaskDone);
}

QString AgentShellSession::start(const QString& prompt, const std::optional<QString>& conversation)
{
    return session_.start(prompt, conversation);
}

std::vector<ActionLogEntry> AgentShellSession::actionLogRows() const
{
    return log_.rows();
}

void AgentShellSession::clearActionLog()
{
    log_.clear();
}

std::optional<QString> AgentShellSession::currentTask() const
{
    return session_.currentTask();
}

void AgentShellSession::cancel()
{
    session_.cancel();
}

void AgentShellSession::emergencyStop()
{
    session_.host().emergencyStop();
}

void AgentShellSession::startWatchingTheDevice()
{
    session_.startWatchingTheDevice(permissions_);
}

ComputerSwitch& AgentShellSession::computerSwitch()
{
    return session_.computerSwitch;
}

AgentTransport& AgentShellSession::client()
{
    return client_;
}

bool AgentShellSession::carriesToken() const
{
    return NemiAPI::mayCarryToken(api_.socketURL());
}

} // namespace nemi

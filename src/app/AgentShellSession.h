#pragma once

#include "app/ShellSession.h"
#include "service/NemiAPI.h"

namespace nemi {

class ActionLog;
class AgentClient;
class AgentSession;
class PermissionCenter;

// The agent session as the shell wires it: what the session reports reaches
// the shell's slots, and the shell's asks reach the session, its tool host
// and its socket. Everything given outlives this object.
class AgentShellSession final : public ShellSession {
public:
    AgentShellSession(AgentSession& session, AgentClient& client, NemiAPI api, ActionLog& log,
        PermissionCenter& permissions);

    QString start(const QString& prompt, const std::optional<QString>& conversation) override;
    std::vector<ActionLogEntry> actionLogRows() const override;
    void clearActionLog() override;
    std::optional<QString> currentTask() const override;
    void cancel() override;
    void emergencyStop() override;
    void startWatchingTheDevice() override;
    ComputerSwitch& computerSwitch() override;
    AgentTransport& client() override;
    bool carriesToken() const override;

private:
    AgentSession& session_;
    AgentClient& client_;
    NemiAPI api_;
    ActionLog& log_;
    PermissionCenter& permissions_;
};

} // namespace nemi

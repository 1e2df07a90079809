#pragma once

#include "app/ShellSession.h"
#include "service/AgentClient.h"
#include "tools/ActionLog.h"
#include "tools/EmergencyStop.h"
#include "tools/ExecutorQueues.h"

namespace nemi {

// Stands in for the agent session until it is built: it owns the real agent
// socket, which connects while signed in and reports a refusal for sign-in,
// the action log and the emergency stop, and runs no tasks.
class StandInAgentSession final : public ShellSession, private AgentClientDelegate {
public:
    // The timers outlive this object.
    StandInAgentSession(NemiAPI api, Timers& timers);

    QString start(const QString& prompt, const std::optional<QString>& conversation) override;
    std::vector<ActionLogEntry> actionLogRows() const override;
    std::optional<QString> currentTask() const override { return std::nullopt; }
    void cancel() override;
    void emergencyStop() override;
    void startWatchingTheDevice() override {}
    AgentTransport& client() override { return client_; }
    bool carriesToken() const override;

    AgentClient& agentClient() { return client_; }

private:
    void agentClientDidConnect(AgentTransport&) override {}
    void agentClientDidReceive(AgentTransport&, const ServerMessage&) override {}
    void agentClientDidFailToSend(AgentTransport&, const ClientMessage&) override {}
    void agentClientDidDisconnect(AgentTransport&) override {}
    void agentClientNeedsSignIn(AgentTransport&) override;

    NemiAPI api_;
    ExecutorQueues queues_;
    // Nothing holds input down before computer use is built.
    EmergencyStop stop_{queues_.release, [](const EmergencyStop::HeldInput&) {}};
    ActionLog log_{ActionLog::standardDirectory(), ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    AgentClient client_;
    int tasks_ = 0;
};

} // namespace nemi

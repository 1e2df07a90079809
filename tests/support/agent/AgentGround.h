#pragma once

#include "agent/AgentSession.h"
#include "support/agent/ScriptedApproval.h"
#include "support/agent/ScriptedTool.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"
#include "tools/ActionLog.h"
#include "tools/ExecutorQueues.h"

namespace nemi::test {

// What a tool host or an agent session stands on in tests: scripted cards
// and tools, manual timers, settings and an action log in memory, and real
// executor queues (last, so they drain while the rest still lives).
struct AgentGround {
    ScriptedApproval approval;
    ScriptedTool tool;
    ManualTimers timers;
    MemorySettingsStore defaults;
    ActionLog log{std::nullopt, ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    ExecutorQueues queues;

    AgentSession::Parts sessionParts(NemiAPI api, AgentTransport& transport,
        std::variant<DeviceEnvironment, DeviceEnvironment::Desktop> device, const QString& home)
    {
        return AgentSession::Parts{
            .api = std::move(api),
            .transport = transport,
            .device = std::move(device),
            .approval = approval,
            .log = log,
            .defaults = defaults,
            .queue = queues.executor,
            .releaseQueue = queues.release,
            .timers = timers,
            .home = home,
            .policy = PolicyEngine(PolicyEngine::defaultBlocklist(), home, {}, {}),
        };
    }
};

} // namespace nemi::test

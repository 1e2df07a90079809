#pragma once

#include "core/geometry/AnimationName.h"
#include "core/tools/ActionLogEntry.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// The agent session as the model uses it. Main thread only.
class AgentSessionPort {
public:
    virtual ~AgentSessionPort() = default;

    // The agent's new pose, none when it is idle. Called directly, never
    // queued: whoever started a task reads the outcome right after start().
    std::function<void(std::optional<AnimationName>)> onState;

    // Cancels the running task, starts a new one in the chat (none: a new
    // chat) and answers its id. A request that cannot go out has reported
    // `confused` through onState before this returns; the id is answered all
    // the same.
    virtual QString start(const QString& prompt, const std::optional<QString>& conversation) = 0;
    // Ends the running task: the service is told, its calls cancelled.
    virtual void cancel() = 0;

    // The rows of the action log of the session's tool host, copied under
    // the log's lock.
    virtual std::vector<ActionLogEntry> actionLogRows() const = 0;
    // Empties the log's rows at once; its files go after the writes queued
    // before.
    virtual void clearActionLog() = 0;
};

} // namespace nemi

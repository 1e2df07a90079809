#pragma once

#include "core/geometry/AnimationName.h"

#include <QDateTime>

#include <optional>

namespace nemi {

// The agent's state as every chat surface shows it.
enum class ChatBarActivity { idle, thinking, working, waitingApproval, done, failed };

// Busy while the agent thinks, works or waits for the user's answer.
inline bool isBusy(ChatBarActivity activity)
{
    return activity == ChatBarActivity::thinking || activity == ChatBarActivity::working
        || activity == ChatBarActivity::waitingApproval;
}

// The agent's pose as the chat shows it; any other pose, or none, is idle.
inline ChatBarActivity chatBarActivity(const std::optional<AnimationName>& pose)
{
    if (!pose) {
        return ChatBarActivity::idle;
    }
    switch (*pose) {
    case AnimationName::thinking:
        return ChatBarActivity::thinking;
    case AnimationName::working:
        return ChatBarActivity::working;
    case AnimationName::waitingApproval:
        return ChatBarActivity::waitingApproval;
    case AnimationName::celebrate:
        return ChatBarActivity::done;
    case AnimationName::confused:
        return ChatBarActivity::failed;
    default:
        return ChatBarActivity::idle;
    }
}

// When the current run began and ended, kept by the chat bar as its activity
// turns busy and idle again; the tool chips show the steps of that run.
struct ChatRunClock {
    bool wasBusy = false;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;

    bool operator==(const ChatRunClock&) const = default;
};

} // namespace nemi

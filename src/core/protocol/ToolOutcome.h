#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// The result code of one tool call: sent as the "code" of a tool result,
// written to the action log, and asked whether a failure ends the task.
enum class ToolOutcome {
    ok,
    cancelled,
    denied,
    blocked,
    needsPermission,
    computerOff,
    offline,
    timeout,
    stale,
    screenChanged,
    focusLost,
    takeoverPaused,
    secureField,
    outOfBounds,
    invalidArgs,
    unsupported,
    failed,
};

template <>
inline constexpr std::array allCases<ToolOutcome> = {
    ToolOutcome::ok,
    ToolOutcome::cancelled,
    ToolOutcome::denied,
    ToolOutcome::blocked,
    ToolOutcome::needsPermission,
    ToolOutcome::computerOff,
    ToolOutcome::offline,
    ToolOutcome::timeout,
    ToolOutcome::stale,
    ToolOutcome::screenChanged,
    ToolOutcome::focusLost,
    ToolOutcome::takeoverPaused,
    ToolOutcome::secureField,
    ToolOutcome::outOfBounds,
    ToolOutcome::invalidArgs,
    ToolOutcome::unsupported,
    ToolOutcome::failed,
};

QString rawValue(ToolOutcome outcome);

inline bool isOK(ToolOutcome outcome)
{
    return outcome == ToolOutcome::ok;
}

// Failures after which the service must not go on with the task; the rest
// (a blocked step, a time-out) leave the model room to try another way.
bool endsTask(ToolOutcome outcome);

} // namespace nemi

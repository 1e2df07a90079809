#include "core/chat/ActionDecision.h"

#include "core/RawValue.h"
#include "core/protocol/ToolOutcome.h"
#include "core/tools/CallDecision.h"

namespace nemi {

ActionDecision::Outcome ActionDecision::outcome(QStringView decision, const std::optional<QString>& result)
{
    switch (fromRaw<CallDecision>(decision).value_or(CallDecision::automatic)) {
    case CallDecision::deny:
        return Outcome::denied;
    case CallDecision::blocked:
        return Outcome::blocked;
    case CallDecision::refused:
    case CallDecision::cancelled:
        return Outcome::didNotRun;
    // Computer use declined for the task: the reply's code says so.
    case CallDecision::denied:
    case CallDecision::automatic:
    case CallDecision::approve:
        break;
    }
    if (!result) {
        return Outcome::allowed;
    }
    const auto code = fromRaw<ToolOutcome>(*result);
    if (!code) {
        return Outcome::didNotFinish;
    }
    switch (*code) {
    case ToolOutcome::ok:
        return Outcome::allowed;
    case ToolOutcome::denied:
        return Outcome::denied;
    case ToolOutcome::blocked:
        return Outcome::blocked;
    case ToolOutcome::needsPermission:
    case ToolOutcome::computerOff:
    case ToolOutcome::offline:
    case ToolOutcome::stale:
    case ToolOutcome::screenChanged:
    case ToolOutcome::focusLost:
    case ToolOutcome::secureField:
    case ToolOutcome::outOfBounds:
    case ToolOutcome::invalidArgs:
    case ToolOutcome::unsupported:
        return Outcome::didNotRun;
    case ToolOutcome::timeout:
    case ToolOutcome::takeoverPaused:
    case ToolOutcome::failed:
    case ToolOutcome::cancelled:
        return Outcome::didNotFinish;
    }
    return Outcome::didNotFinish;
}

} // namespace nemi

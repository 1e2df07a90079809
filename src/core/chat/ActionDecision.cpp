#include "core/chat/ActionDecision.h"

#include "core/RawValue.h"
#include "core/protocol/ToolOutcome.h"

namespace nemi {

ActionDecision::Outcome ActionDecision::outcome(QStringView decision, const std::optional<QString>& result)
{
    if (decision == u"deny") {
        return Outcome::denied;
    }
    if (decision == u"blocked") {
        return Outcome::blocked;
    }
    if (decision == u"refused" || decision == u"cancelled") {
        return Outcome::didNotRun;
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

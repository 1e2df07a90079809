#include "core/policy/GuardDecision.h"

namespace nemi {

QString rawValue(GuardVerdict verdict)
{
    switch (verdict) {
    case GuardVerdict::allow:
        return QStringLiteral("allow");
    case GuardVerdict::ask:
        return QStringLiteral("ask");
    case GuardVerdict::block:
        return QStringLiteral("block");
    }
    return {};
}

std::optional<QString> GuardDecision::modelMessage(const GuardedAction& step) const
{
    if (verdict != GuardVerdict::block) {
        return std::nullopt;
    }
    return step.needsFocusedElement() ? keysMessage(reason) : nemi::modelMessage(reason);
}

} // namespace nemi

#include "core/computer/AgentHUDLook.h"

namespace nemi::AgentHUDLook {

NemiPalette dotColour(AgentHUDState::Phase phase)
{
    switch (phase) {
    case AgentHUDState::Phase::thinking:
        return NemiPalette::info;
    case AgentHUDState::Phase::acting:
        return NemiPalette::success;
    case AgentHUDState::Phase::waiting:
    case AgentHUDState::Phase::takeover:
        break;
    }
    return NemiPalette::warning;
}

std::optional<QString> counter(const AgentHUDState& state)
{
    if (!state.step || !state.maxSteps || *state.maxSteps < 1) {
        return std::nullopt;
    }
    return QStringLiteral("Step %1 of %2").arg(*state.step).arg(*state.maxSteps);
}

bool showsResume(const AgentHUDState& state)
{
    return state.phase == AgentHUDState::Phase::takeover;
}

Vec2 capsuleOrigin(const Rect& screen, const Rect& available, double width)
{
    return {screen.x + screen.w / 2 - width / 2, available.y + topGap};
}

bool takesClicks(const Rect& capsule, Vec2 pointer, bool synthetic)
{
    if (synthetic) {
        return false;
    }
    return pointer.x >= capsule.x - reach && pointer.x <= capsule.x + capsule.w + reach && pointer.y >= capsule.y - reach
        && pointer.y <= capsule.y + capsule.h + reach;
}

} // namespace nemi::AgentHUDLook

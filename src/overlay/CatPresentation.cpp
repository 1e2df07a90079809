#include "overlay/CatPresentation.h"

#include "core/pet/PersonalityState.h"

#include <algorithm>
#include <cmath>

namespace nemi::CatPresentation {

AnimationName visibleAnimation(const PetSnapshot& snapshot)
{
    const AnimationName animation = snapshot.animation;
    if (snapshot.phase == PetPhase::walking && !snapshot.coasting) {
        if (animation == AnimationName::walk || animation == AnimationName::run
            || animation == AnimationName::chaseCursor) {
            return animation;
        }
        return usesRunSpeed(snapshot.personality) ? AnimationName::run : AnimationName::walk;
    }
    return animation == AnimationName::hop ? AnimationName::idle : animation;
}

std::optional<HopStage> hopStage(const PetSnapshot& snapshot)
{
    if (snapshot.animation != AnimationName::hop) {
        return std::nullopt;
    }
    switch (snapshot.locomotion) {
    case LocomotionState::crouch:
        return HopStage::crouch;
    case LocomotionState::air:
        return HopStage::air;
    case LocomotionState::land:
        return HopStage::land;
    default:
        return std::nullopt;
    }
}

CatMotion motion(const PetSnapshot& snapshot, const HopSettings& hop, double gravity)
{
    const std::optional<HopStage> stage = hopStage(snapshot);
    const double airtime = hop.airtime(gravity);
    const double launch = airtime > 0 ? 4 * hop.apex / airtime : 0;
    const std::optional<double> planned =
        snapshot.plannedJump ? std::optional<double>(snapshot.plannedJump->progress()) : std::nullopt;

    CatMotion m;
    m.velocity = {snapshot.velocity.x,
        stage == HopStage::air ? launch * (1 - 2 * planned.value_or(0)) : snapshot.velocity.y};
    if (snapshot.jump) {
        m.jumpProgress = snapshot.jump->progress;
    }
    m.landingImpact = stage == HopStage::land ? launch : snapshot.landingImpact;
    m.grabOffset = snapshot.grabOffset;
    const double ground = snapshot.realGroundY.value_or(snapshot.groundY.value_or(snapshot.feet.y));
    const double above = snapshot.feet.y - ground;
    m.heightAboveGround = std::isnan(above) ? 0 : std::max(above, 0.0);
    m.hopStage = stage;
    m.hopOffset = snapshot.hopOffset;
    m.dragTilt = snapshot.dragTilt;
    m.plannedJumpProgress = planned;
    m.timeToRest = snapshot.timeToRest;
    return m;
}

CatMotion catMotion(const PetSnapshot& snapshot, const PetConfig& config, bool catAway)
{
    CatMotion m = motion(snapshot, config.hop, config.gravity);
    if (m.landingImpact > 0) {
        m.landingHold = config.landingHold(m.landingImpact);
    }
    if (catAway) {
        m.heightAboveGround = 0;
    }
    return m;
}

RequestClass requestClass(AnimationName animation, bool respondsAnyway)
{
    switch (animation) {
    case AnimationName::jumpTakeoff:
    case AnimationName::jumpAir:
    case AnimationName::jumpLand:
    case AnimationName::dragged:
    case AnimationName::thrown:
    case AnimationName::falling:
    case AnimationName::land:
        return RequestClass::interrupt;
    case AnimationName::thinking:
    case AnimationName::working:
    case AnimationName::waitingApproval:
    case AnimationName::celebrate:
    case AnimationName::confused:
    case AnimationName::attend:
    case AnimationName::pushLeft:
    case AnimationName::pushRight:
        return RequestClass::respond;
    default:
        return respondsAnyway ? RequestClass::respond : RequestClass::calm;
    }
}

} // namespace nemi::CatPresentation

#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The animations shared by the engine, the renderer, the clip packs and the
// overlay. The raw value is the name used in packs and in saved or exchanged data.
enum class AnimationName {
    idle,
    blink,
    walk,
    run,
    sit,
    groom,
    yawn,
    sleep,
    wake,
    jumpTakeoff,
    jumpAir,
    jumpLand,
    eat,
    petted,
    lookAtCursor,
    chaseCursor,
    sleepy,
    dragged,
    thrown,
    falling,
    land,
    thinking,
    working,
    waitingApproval,
    celebrate,
    confused,
    attend,
    pushLeft,
    pushRight,
    hop,
};

template <>
inline constexpr std::array<AnimationName, 30> allCases<AnimationName> = {
    AnimationName::idle,
    AnimationName::blink,
    AnimationName::walk,
    AnimationName::run,
    AnimationName::sit,
    AnimationName::groom,
    AnimationName::yawn,
    AnimationName::sleep,
    AnimationName::wake,
    AnimationName::jumpTakeoff,
    AnimationName::jumpAir,
    AnimationName::jumpLand,
    AnimationName::eat,
    AnimationName::petted,
    AnimationName::lookAtCursor,
    AnimationName::chaseCursor,
    AnimationName::sleepy,
    AnimationName::dragged,
    AnimationName::thrown,
    AnimationName::falling,
    AnimationName::land,
    AnimationName::thinking,
    AnimationName::working,
    AnimationName::waitingApproval,
    AnimationName::celebrate,
    AnimationName::confused,
    AnimationName::attend,
    AnimationName::pushLeft,
    AnimationName::pushRight,
    AnimationName::hop,
};

QString rawValue(AnimationName name);

} // namespace nemi

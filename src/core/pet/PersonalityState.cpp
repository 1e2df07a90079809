#include "core/pet/PersonalityState.h"

namespace nemi {

QString rawValue(PersonalityState state)
{
    switch (state) {
    case PersonalityState::idle:
        return QStringLiteral("idle");
    case PersonalityState::blink:
        return QStringLiteral("blink");
    case PersonalityState::walk:
        return QStringLiteral("walk");
    case PersonalityState::run:
        return QStringLiteral("run");
    case PersonalityState::sit:
        return QStringLiteral("sit");
    case PersonalityState::groom:
        return QStringLiteral("groom");
    case PersonalityState::yawn:
        return QStringLiteral("yawn");
    case PersonalityState::sleep:
        return QStringLiteral("sleep");
    case PersonalityState::wake:
        return QStringLiteral("wake");
    case PersonalityState::eat:
        return QStringLiteral("eat");
    case PersonalityState::petted:
        return QStringLiteral("petted");
    case PersonalityState::lookAtCursor:
        return QStringLiteral("lookAtCursor");
    case PersonalityState::chaseCursor:
        return QStringLiteral("chaseCursor");
    case PersonalityState::jumpTakeoff:
        return QStringLiteral("jumpTakeoff");
    case PersonalityState::jumpAir:
        return QStringLiteral("jumpAir");
    case PersonalityState::jumpLand:
        return QStringLiteral("jumpLand");
    case PersonalityState::hop:
        return QStringLiteral("hop");
    }
    return {};
}

AnimationName animation(PersonalityState state)
{
    switch (state) {
    case PersonalityState::idle:
        return AnimationName::idle;
    case PersonalityState::blink:
        return AnimationName::blink;
    case PersonalityState::walk:
        return AnimationName::walk;
    case PersonalityState::run:
        return AnimationName::run;
    case PersonalityState::sit:
        return AnimationName::sit;
    case PersonalityState::groom:
        return AnimationName::groom;
    case PersonalityState::yawn:
        return AnimationName::yawn;
    case PersonalityState::sleep:
        return AnimationName::sleep;
    case PersonalityState::wake:
        return AnimationName::wake;
    case PersonalityState::eat:
        return AnimationName::eat;
    case PersonalityState::petted:
        return AnimationName::petted;
    case PersonalityState::lookAtCursor:
        return AnimationName::lookAtCursor;
    case PersonalityState::chaseCursor:
        return AnimationName::chaseCursor;
    case PersonalityState::jumpTakeoff:
        return AnimationName::jumpTakeoff;
    case PersonalityState::jumpAir:
        return AnimationName::jumpAir;
    case PersonalityState::jumpLand:
        return AnimationName::jumpLand;
    case PersonalityState::hop:
        return AnimationName::hop;
    }
    return AnimationName::idle;
}

bool isLocomotion(PersonalityState state)
{
    return state == PersonalityState::walk || state == PersonalityState::run
        || state == PersonalityState::chaseCursor;
}

bool usesRunSpeed(PersonalityState state)
{
    return state == PersonalityState::run || state == PersonalityState::chaseCursor;
}

} // namespace nemi

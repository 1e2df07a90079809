#include "core/geometry/AnimationName.h"

namespace nemi {

QString rawValue(AnimationName name)
{
    switch (name) {
    case AnimationName::idle:
        return QStringLiteral("idle");
    case AnimationName::blink:
        return QStringLiteral("blink");
    case AnimationName::walk:
        return QStringLiteral("walk");
    case AnimationName::run:
        return QStringLiteral("run");
    case AnimationName::sit:
        return QStringLiteral("sit");
    case AnimationName::groom:
        return QStringLiteral("groom");
    case AnimationName::yawn:
        return QStringLiteral("yawn");
    case AnimationName::sleep:
        return QStringLiteral("sleep");
    case AnimationName::wake:
        return QStringLiteral("wake");
    case AnimationName::jumpTakeoff:
        return QStringLiteral("jump_takeoff");
    case AnimationName::jumpAir:
        return QStringLiteral("jump_air");
    case AnimationName::jumpLand:
        return QStringLiteral("jump_land");
    case AnimationName::eat:
        return QStringLiteral("eat");
    case AnimationName::petted:
        return QStringLiteral("petted");
    case AnimationName::lookAtCursor:
        return QStringLiteral("look_at_cursor");
    case AnimationName::chaseCursor:
        return QStringLiteral("chase_cursor");
    case AnimationName::sleepy:
        return QStringLiteral("sleepy");
    case AnimationName::dragged:
        return QStringLiteral("dragged");
    case AnimationName::thrown:
        return QStringLiteral("thrown");
    case AnimationName::falling:
        return QStringLiteral("falling");
    case AnimationName::land:
        return QStringLiteral("land");
    case AnimationName::thinking:
        return QStringLiteral("thinking");
    case AnimationName::working:
        return QStringLiteral("working");
    case AnimationName::waitingApproval:
        return QStringLiteral("waiting_approval");
    case AnimationName::celebrate:
        return QStringLiteral("celebrate");
    case AnimationName::confused:
        return QStringLiteral("confused");
    case AnimationName::attend:
        return QStringLiteral("attend");
    case AnimationName::pushLeft:
        return QStringLiteral("push_left");
    case AnimationName::pushRight:
        return QStringLiteral("push_right");
    case AnimationName::hop:
        return QStringLiteral("hop");
    }
    return {};
}

} // namespace nemi

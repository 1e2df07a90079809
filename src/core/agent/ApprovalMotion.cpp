#include "core/agent/ApprovalMotion.h"

namespace nemi {

MotionCurve ApprovalMotion::entrance(bool reducesMotion)
{
    return reducesMotion ? crossfade : MotionCurve{MotionCurve::Kind::easeInOut, {}, 0.25};
}

std::chrono::milliseconds ApprovalMotion::hold(bool reducesMotion)
{
    return std::chrono::milliseconds(reducesMotion ? 300 : 500);
}

MotionCurve ApprovalMotion::exit(bool reducesMotion)
{
    return motionCurve(NemiMotion::fade, reducesMotion);
}

MotionCurve ApprovalMotion::change(bool reducesMotion)
{
    return motionCurve(NemiMotion::settle, reducesMotion);
}

} // namespace nemi

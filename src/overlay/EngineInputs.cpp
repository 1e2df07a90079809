#include "overlay/EngineInputs.h"

#include "overlay/CatRendering.h"
#include "overlay/GaitHold.h"

namespace nemi::EngineInputs {

EngineInput of(
    const OverlayFrame& frame, MotionCapabilities capabilities, CatRendering* cat, GaitHold& hold, CatSize size)
{
    EngineInput input;
    input.pointer = frame.pointer;
    input.pointerDown = frame.pointerDown;
    input.paused = frame.paused || frame.alpha <= 0;
    input.now = frame.now;
    input.capabilities = capabilities;
    const CatGait* gait = gaitOf(cat);
    const std::optional<GaitReadiness> rendererHold = gait && gait->holdsGait() ? std::optional(gait->gaitReadiness())
                                                                                : std::nullopt;
    const GaitReadiness held = hold.readiness(frame.now, rendererHold);
    input.gaitReadiness = {
        held.ready, held.timeUntilReady, held.allowedSpeed, (gait ? gait->carriedSpeed() : 0) * multiplier(size)};
    const CatPoses* poses = posesOf(cat);
    input.seated = poses ? poses->showsSeated() : true;
    return input;
}

std::optional<DrawnReach> reachOf(const Rect& catFrame, Vec2 drawnFeet)
{
    if (!(catFrame.w > 0) || !(catFrame.h > 0)) {
        return std::nullopt;
    }
    return DrawnReach{drawnFeet.x - catFrame.x, catFrame.maxX() - drawnFeet.x};
}

} // namespace nemi::EngineInputs

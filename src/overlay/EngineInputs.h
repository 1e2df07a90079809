#pragma once

#include "core/pet/CatSize.h"
#include "core/pet/EngineInput.h"
#include "overlay/OverlayFrame.h"

#include <optional>

namespace nemi {

class CatRendering;
class GaitHold;

namespace EngineInputs {

// The engine's input for a frame but for the cat's hit frame and whether it
// must hold still: the frame's pointer and press, the installed cat's
// capabilities (asked before the renderer), paused
// while the person paused it or it is faded out, and what the renderer (none
// with no cat) tells of the gait: its readiness, held back only for as long
// as the hold allows, the speed its gait carries the cat at the cat's size,
// and whether it shows the cat seated (a cat not drawn counts as seated).
EngineInput of(
    const OverlayFrame& frame, MotionCapabilities capabilities, CatRendering* cat, GaitHold& hold, CatSize size);

// How far the cat's drawn frame reaches to each side of the feet it was
// drawn at; nothing while nothing is drawn.
std::optional<DrawnReach> reachOf(const Rect& catFrame, Vec2 drawnFeet);

} // namespace EngineInputs

} // namespace nemi

#pragma once

#include "core/clips/RequestClass.h"
#include "core/geometry/AnimationName.h"
#include "core/pet/PetConfig.h"
#include "core/pet/PetSnapshot.h"
#include "overlay/CatMotion.h"

#include <optional>

namespace nemi {

// How a frame's engine snapshot is shown: the animation, its urgency and the
// physical state handed to the renderer. Pure.
namespace CatPresentation {

// The animation the snapshot shows: a walking cat that is not coasting walks
// or runs (keeping a chase), and a hop is shown as idle (the renderer sees
// the hop through the motion's hop stage).
AnimationName visibleAnimation(const PetSnapshot& snapshot);

// The hop's stage while the hop animation crouches, flies or lands.
std::optional<HopStage> hopStage(const PetSnapshot& snapshot);

// The snapshot's motion, with a hop's own vertical speed and landing impact
// from its launch speed; no landing hold.
CatMotion motion(const PetSnapshot& snapshot, const HopSettings& hop, double gravity);

// The motion handed to the renderer: with the landing hold whenever the cat
// landed, and no height above the ground while the cat stands away from home.
CatMotion catMotion(const PetSnapshot& snapshot, const PetConfig& config, bool catAway);

// Physical animations interrupt; the assistant's poses, and anything shown
// while the assistant has a state or somebody asked for an animation,
// respond; the rest is calm.
RequestClass requestClass(AnimationName animation, bool respondsAnyway);

} // namespace CatPresentation
} // namespace nemi

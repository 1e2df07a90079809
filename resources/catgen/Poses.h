#pragma once

#include "CatPose.h"

namespace nemi::catgen {

// The cat's rest poses, each the first frame of its loops and the end of the
// transitions that lead to it.
namespace Poses {
CatPose sit();
CatPose stand();
CatPose loaf();
CatPose sphinx();
CatPose curled();
CatPose stretch();
} // namespace Poses

} // namespace nemi::catgen

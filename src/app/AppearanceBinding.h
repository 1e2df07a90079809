#pragma once

#include "model/AppModel.h"

namespace nemi {

class Appearance;

// Applies the person's appearance choice to the design system: `system`
// leaves the scheme to the desktop. The appearance outlives the function.
AppModel::ApplyAppearance applyingTo(Appearance& appearance);

} // namespace nemi

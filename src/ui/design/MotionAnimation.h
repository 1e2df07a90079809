#pragma once

#include "core/design/NemiMotion.h"

class QVariantAnimation;

namespace nemi {

// Runs an animation with a motion's curve: a spring as its own curve over the
// time it takes to settle, an eased fade over its duration; under reduced
// motion, the short cross-fade.
void applyMotion(QVariantAnimation& animation, NemiMotion motion, bool reducesMotion);
// Runs an animation with an eased curve of a view's own (not a spring).
void applyEasedCurve(QVariantAnimation& animation, const MotionCurve& curve);

} // namespace nemi

#pragma once

#include "core/geometry/AnimationName.h"
#include "tools/PetActions.h"

namespace nemi {

// The desktop cat as the tool router has it act: the file tools' paw strikes
// and lifted icons, and a short reaction to what the assistant was asked.
// GUI thread only.
class ActingPet : public PetActions {
public:
    // Shows the pose instead of the cat's own choice for that many seconds.
    virtual void react(AnimationName pose, double seconds) = 0;
    // Ends a running or queued strike as cancelled; an unknown id changes
    // nothing.
    virtual void cancelStrike(int strike) = 0;
};

} // namespace nemi

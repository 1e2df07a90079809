#include "overlay/ShownAnimation.h"

namespace nemi {

void ShownAnimation::request(std::optional<AnimationName> animation, double until)
{
    requested_ = animation;
    until_ = until;
}

ShownAnimation::Choice ShownAnimation::choose(const Inputs& in)
{
    const bool requested = !isPhysical(in.phase) && requested_
        && (in.now < until_ || (in.now < until_ + requestedGrace && in.oneShotPlaying));
    AnimationName animation = requested ? *requested_ : in.presenceShows;
    if (animation == AnimationName::hop) {
        animation = AnimationName::idle;
    }
    if (in.fadingOut && last_) {
        animation = *last_;
    }
    last_ = animation;
    return {animation, requested};
}

} // namespace nemi

#pragma once

#include "core/geometry/AnimationName.h"
#include "core/pet/PetPhase.h"

#include <optional>

namespace nemi {

// Which animation the cat shows in a frame. One somebody asked for shows
// until its time, and up to eight seconds longer while a one-shot still
// plays, unless the cat is held, falling or thrown; otherwise the presence's
// choice for the snapshot. A hop shows as idle, and a cat fading out keeps
// what it showed last. Main thread only.
class ShownAnimation {
public:
    // Seconds beyond its time a requested animation may last while a one-shot plays.
    static constexpr double requestedGrace = 8;

    struct Choice {
        AnimationName animation = AnimationName::idle;
        // The animation is the one asked for.
        bool requested = false;
    };

    // What the frame knows: the engine's phase, now (media time), whether a
    // one-shot plays, the presence's choice and whether the cat fades out.
    struct Inputs {
        PetPhase phase = PetPhase::standing;
        double now = 0;
        bool oneShotPlaying = false;
        AnimationName presenceShows = AnimationName::idle;
        bool fadingOut = false;
    };

    // An animation asked for until `until` (media time), or none.
    void request(std::optional<AnimationName> animation, double until);
    const std::optional<AnimationName>& requested() const { return requested_; }
    double until() const { return until_; }

    Choice choose(const Inputs& in);

private:
    std::optional<AnimationName> requested_;
    double until_ = 0;
    std::optional<AnimationName> last_;
};

} // namespace nemi

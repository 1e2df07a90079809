#pragma once

#include "core/clips/ClipLibrary.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// Which of a pack's clips a renderer keeps at hand from its first burst of
// decodes on, so that the common requests never wait for a decode: its
// resting loop, the loops of the physical states, answers, looks and gaits,
// the resting pose's entry loop and acts, short gait transitions, one jump
// clip per role and, for a cat that lives a rest life, what it plays there.
//
// The same rule says which clips a cat needs: those kept at hand but its
// acts. A cat plays on without an act it cannot decode (it leaves the trick
// out), but one without its resting loop shows no cat, and one without a
// gait or a physical loop stands in its resting loop for them, so a pack
// whose needed clips will not play is not taken.
class KeptClips {
public:
    // `restClip` must be the library's resting loop.
    KeptClips(const ClipLibrary& library, Clip restClip);

    // The loop that shows the cat at rest: the idle goal's pose's first
    // loop; none for a pack that has none.
    static std::optional<Clip> restingLoop(const ClipLibrary& library);
    // The clips needed to be this cat, the resting loop first; empty
    // without a resting loop.
    static std::vector<Clip> needed(const ClipLibrary& library);

    // Kept at hand, in decode order, with `failed` left to their fallbacks.
    std::vector<Clip> pinned(const ClipLibrary::ClipNames& failed, bool restLife) const;
    // What the rest life plays: each rest pose's idle loops and gestures,
    // and every transition between two rest poses; empty without rest poses.
    std::vector<Clip> restLife() const;
    // The loop a pose's goal plays: the one with the keyword, else the
    // pose's entry loop; none when the pose has no loops.
    std::optional<Clip> goalLoop(
        const QString& pose, const std::optional<QString>& keyword, const ClipLibrary::ClipNames& failed) const;
    // The pose's first loop that did not fail, else the resting loop.
    Clip fallbackLoop(const QString& pose, const ClipLibrary::ClipNames& failed) const;

private:
    const ClipLibrary& library_;
    const Clip restClip_;
};

} // namespace nemi

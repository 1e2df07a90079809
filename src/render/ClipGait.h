#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/clips/GaitPhase.h"
#include "overlay/CatMotion.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

struct DecodedClip;

// The legs of a playing gait loop: its frame follows the distance the cat
// travels rather than the clock, brakes so that the cat comes to rest on a
// planted foot, and finishes to one when it stands. Main thread only.
class ClipGait {
public:
    explicit ClipGait(const ClipLibrary& library);

    // A clip started: a gait loop starts its phase, any other clip ends it.
    // `entry` is the clip's manifest entry.
    void begin(const DecodedClip& clip, const ClipOverride* entry);
    // The frame the gait loop shows after the cat moved for dt seconds (the
    // body's own step, bodyDt, when that is longer) as `motion` tells; none
    // without a gait phase. `loopSeconds`: one pass at the clip's own speed.
    std::optional<int> advance(const DecodedClip& clip, double dt, double bodyDt,
                               const std::optional<CatMotion>& motion, double loopSeconds);
    // The gait stands still on a planted frame.
    bool atRest() const;
    const std::optional<GaitPhase>& phase() const { return m_phase; }

    // The travel speed the pack's gait clips were made for, points per second.
    double shotSpeed(const std::optional<QString>& pose) const;
    // The pose is a gait's and has a loop that did not fail.
    bool hasLoop(const QString& pose, const std::set<QString>& failed) const;

    // The frames a gait loop plants a foot on.
    std::vector<int> footfalls(const DecodedClip& clip, const ClipOverride* entry) const;

private:
    const ClipLibrary& m_library;
    std::optional<GaitPhase> m_phase;
    // The answer of hasLoop for the pose last asked about and the failures
    // then (they only grow): asked in every frame while the cat walks.
    struct LoopKnown {
        QString pose;
        std::size_t failures = 0;
        bool has = false;
    };
    mutable std::optional<LoopKnown> m_loopKnown;
};

} // namespace nemi

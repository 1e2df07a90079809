#pragma once

#include "core/pet/HopGait.h"

#include <QStringList>

#include <cstdint>

namespace nemi {

// The small-hop gait of a cat whose clips hop rather than walk: the hop
// under way, how many hops came in a row, and whether the next hop is due as
// the hop activity begins again.
struct HopState {
    HopGait gait;
    std::int64_t streak = 0;
    bool entryPending = false;

    // Ends the hop under way, its lift and a hop due; true when the cat was
    // in the air, whose flight stops with it.
    bool stop()
    {
        const bool inAir = gait.inStage(HopGait::Stage::air);
        gait.stage.reset();
        gait.elapsed = 0;
        gait.offset = 0;
        entryPending = false;
        return inAir;
    }

    // One sentence per broken rule; empty when the hop is whole.
    QStringList validate() const;
};

} // namespace nemi

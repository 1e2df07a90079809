#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Vec2.h"
#include "core/overlay/PawStrikePlanner.h"
#include "core/pet/CatSize.h"

#include <functional>
#include <vector>

namespace nemi {

class PetEngine;
class PresenceController;
class SurfaceFeed;

// Where a paw strike may stand the cat, the planner's question for a target
// but for the paw contacts: the cat leaves from its home, appears only on
// screens no full-screen application covers, is as wide as the engine's cat
// and as tall as its size stands, and keeps clear of the app's own panels.
// Everything it reads outlives it. Main thread only.
class StrikeGround {
public:
    struct Readings {
        const PresenceController& presence;
        // The overlay's screens, and the window feed that tells the covered ones.
        const std::vector<ScreenDesc>& screens;
        const SurfaceFeed& feed;
        const PetEngine& engine;
        const CatSize& size;
        // The app's visible panels (desktop points); none when absent.
        std::function<std::vector<Rect>()> panels;
    };

    explicit StrikeGround(Readings readings);

    StrikeRequest request(Vec2 target) const;

private:
    Readings readings_;
};

} // namespace nemi

#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/pet/SurfaceDebouncer.h"
#include "overlay/WindowPoll.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// What the engine is given: the screens' floors, which it stands on, and the
// debounced window tops of the latest scan, which only make a cat let go near
// one drop.
class SurfaceFeed {
public:
    // Takes a finished scan.
    void take(const WindowPoll& poll);

    const WindowPoll& poll() const { return poll_; }
    bool isHidden(std::int64_t screenID) const { return poll_.hiddenScreenIDs.contains(screenID); }

    // Floors first, then the window tops. Worked out again only when the
    // screens or the window tops change, so a frame copies nothing.
    const std::vector<Surface>& surfaces(const std::vector<ScreenDesc>& screens);

private:
    struct Floors {
        std::vector<ScreenDesc> screens;
        std::vector<Surface> floors;
    };

    SurfaceDebouncer debouncer_;
    WindowPoll poll_;
    std::vector<Surface> windowSurfaces_;
    std::optional<Floors> floorsCache_;
    std::vector<Surface> all_;
    bool allKnown_ = false;
};

} // namespace nemi

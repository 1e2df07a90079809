#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/pet/WalkArea.h"

#include <vector>

namespace nemi {

// The world as the engine last stepped in it: the screens, the standable
// surfaces without window tops (with the perch added), the window tops, and
// the walk area worked out for the screens. The lists keep their storage
// from step to step, so a step at rest allocates nothing.
struct EngineWorld {
    std::vector<ScreenDesc> screens;
    std::vector<Surface> surfaces;
    std::vector<Surface> windows;
    WalkArea area;

    // Takes a step's surfaces, sorted into window tops and the others, and its screens.
    void take(const std::vector<Surface>& all, const std::vector<ScreenDesc>& stepScreens)
    {
        windows.clear();
        surfaces.clear();
        for (const Surface& surface : all)
            (surface.windowId ? windows : surfaces).push_back(surface);
        screens = stepScreens;
    }
    // The walk area for a cat of `halfWidth`, worked out again only when the
    // screens or the width changed: they rarely do between steps.
    void refreshArea(double halfWidth)
    {
        if (m_areaScreens != screens || area.halfWidth() != halfWidth) {
            m_areaScreens = screens;
            area = WalkArea(screens, halfWidth);
        }
    }

private:
    std::vector<ScreenDesc> m_areaScreens;
};

} // namespace nemi

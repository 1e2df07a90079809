#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Surface.h"
#include "overlay/ShownAnimation.h"

#include <functional>
#include <vector>

namespace nemi {

class CatSlot;
class EngineDriver;
class OverlayWindows;
class PresenceController;

// Puts the drawn cat into the overlay's windows: which animation it shows
// (a requested one or the presence's), in the window that holds its feet,
// with copies in the neighbours of a cat over a seam; where it stands (its
// frame, which the windows' click regions follow) and the windows' outlines.
// The manager decides when (not while the cat is hidden). GUI thread only.
class CatStage {
public:
    // All outlive the stage; eventClock times the requested animations.
    CatStage(OverlayWindows& windows, const CatSlot& cat, const EngineDriver& driver,
        const PresenceController& presence, std::function<double()> eventClock);
    CatStage(const CatStage&) = delete;
    CatStage& operator=(const CatStage&) = delete;

    // Shows the cat as the driver draws it, the surfaces outlined while asked.
    void show(const std::vector<Surface>& surfaces);
    // The frame follows the cat as shown (none while faded out); says whether
    // the windows holding it changed, which their click-through must follow.
    bool followFrame();
    // Takes the cat and its copies away; its frame is empty.
    void vanish();

    // The rectangle the cat occupies as last shown, desktop points (y up).
    const Rect& catFrame() const { return catFrame_; }
    ShownAnimation& animation() { return animation_; }
    const ShownAnimation& animation() const { return animation_; }
    // Outlines the walkable surfaces in every window.
    void setShowsDebugSurfaces(bool shows);
    bool showsDebugSurfaces() const { return showsDebugSurfaces_; }
    // The cat's box at the feet: the renderer's, or the engine's size for none.
    Rect boxAt(Vec2 feet) const;

private:

    OverlayWindows& windows_;
    const CatSlot& cat_;
    const EngineDriver& driver_;
    const PresenceController& presence_;
    std::function<double()> eventClock_;
    Rect catFrame_;
    ShownAnimation animation_;
    bool showsDebugSurfaces_ = false;
};

} // namespace nemi

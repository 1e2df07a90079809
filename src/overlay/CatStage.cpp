#include "overlay/CatStage.h"

#include "overlay/CatPresentation.h"
#include "overlay/CatSlot.h"
#include "overlay/EngineDriver.h"
#include "overlay/MirrorPlacement.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/OverlayWindows.h"
#include "overlay/PresenceController.h"

namespace nemi {

CatStage::CatStage(OverlayWindows& windows, const CatSlot& cat, const EngineDriver& driver,
    const PresenceController& presence, std::function<double()> eventClock)
    : windows_(windows)
    , cat_(cat)
    , driver_(driver)
    , presence_(presence)
    , eventClock_(std::move(eventClock))
{
}

Rect CatStage::boxAt(Vec2 feet) const
{
    if (const CatRendering* cat = cat_.renderer()) {
        return cat->globalHitbox(feet);
    }
    const PetConfig& config = driver_.engine().config();
    return {feet.x - config.catWidth / 2, feet.y, config.catWidth, config.catHeight};
}

void CatStage::show(const std::vector<Surface>& surfaces)
{
    const OverlayWindows::ShapeHold oneShape(windows_);
    CatRendering* cat = cat_.renderer();
    const PetSnapshot& snap = driver_.drawnSnapshot();
    const Vec2 feet = driver_.displayFeet();
    catFrame_ = boxAt(feet);

    OverlayWindow* host = cat ? windows_.containing(feet) : nullptr;
    if (cat && host) {
        OverlayView& view = host->overlayView();
        cat->attach(view);
        const CatActs* acts = cat->acts();
        const ShownAnimation::Choice shown = animation_.choose({.phase = snap.phase,
            .now = eventClock_(),
            .oneShotPlaying = acts && acts->isPlayingOneShot(),
            .presenceShows = presence_.shownAnimation(snap),
            .fadingOut = presence_.presence().phase() == CatPresence::Phase::fadingOut});
        cat->show(shown.animation, snap.facing, view.toView(feet),
            CatPresentation::catMotion(snap, driver_.engine().config(), presence_.catAway()),
            CatPresentation::requestClass(shown.animation, shown.requested || presence_.agentState()));
        cat->mirror(MirrorPlacement::of(windows_, *host, catFrame_, feet, presence_.presence().alpha));
    }

    windows_.decorate(surfaces, showsDebugSurfaces_, cat && !cat_.isPlaceholder());
}

bool CatStage::followFrame()
{
    catFrame_ = presence_.presence().alpha > 0 ? boxAt(driver_.displayFeet()) : Rect{};
    return windows_.setCatFrame(catFrame_);
}

void CatStage::vanish()
{
    if (CatRendering* cat = cat_.renderer()) {
        cat->mirror({});
    }
    catFrame_ = {};
    windows_.setCatFrame({});
}

void CatStage::setShowsDebugSurfaces(bool shows)
{
    showsDebugSurfaces_ = shows;
    // A view redraws its outline only when its flag turns.
    for (const auto& window : windows_.all()) {
        window->overlayView().setShowsDebugSurfaces(shows);
    }
}

} // namespace nemi

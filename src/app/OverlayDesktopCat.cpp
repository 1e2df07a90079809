#include "app/OverlayDesktopCat.h"

#include "overlay/OverlayManager.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"

namespace nemi {

void OverlayDesktopCat::setPaused(bool paused)
{
    overlay_.isPaused = paused;
}

void OverlayDesktopCat::setSoundEnabled(bool) {}

void OverlayDesktopCat::setShowsDebugSurfaces(bool shows)
{
    overlay_.showsDebugSurfaces = shows;
    // A view redraws its outline only when its flag turns.
    for (const auto& window : overlay_.windows()) {
        window->overlayView().setShowsDebugSurfaces(shows);
    }
}

CatSize OverlayDesktopCat::catSize() const
{
    return overlay_.catSize();
}

void OverlayDesktopCat::setCatSize(CatSize size)
{
    overlay_.setCatSize(size);
}

void OverlayDesktopCat::setReleaseMode(ReleaseMode mode)
{
    overlay_.engine().config().releaseMode = mode;
}

void OverlayDesktopCat::reloadCat()
{
    overlay_.reloadCat();
}

void OverlayDesktopCat::setAgent(std::optional<AnimationName> pose, bool ranHere)
{
    overlay_.setAgent(pose, ranHere);
}

void OverlayDesktopCat::cancelStrike(StrikeOutcome outcome)
{
    overlay_.cancelStrike(outcome);
}

std::vector<CatTrick> OverlayDesktopCat::tricks() const
{
    return {};
}

bool OverlayDesktopCat::canPerform(CatTrick) const
{
    return false;
}

bool OverlayDesktopCat::perform(CatTrick)
{
    return false;
}

void OverlayDesktopCat::showAnimation(AnimationName animation, double seconds)
{
    overlay_.debugAnimation = animation;
    overlay_.debugUntil = overlay_.eventTime() + seconds;
    overlay_.present();
}

Facing OverlayDesktopCat::facing() const
{
    return overlay_.engine().snapshot().facing;
}

void OverlayDesktopCat::setFacing(Facing facing)
{
    overlay_.engine().setFacing(facing);
    overlay_.present();
}

} // namespace nemi

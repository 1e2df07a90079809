#include "app/OverlayDesktopCat.h"

#include "overlay/OverlayManager.h"
#include "overlay/PresenceController.h"

namespace nemi {

void OverlayDesktopCat::setPaused(bool paused)
{
    overlay_.setPaused(paused);
}

void OverlayDesktopCat::setChatOpen(bool open)
{
    overlay_.setChatOpen(open);
}

HomeSpot OverlayDesktopCat::home() const
{
    return overlay_.presence().home();
}

void OverlayDesktopCat::setSoundEnabled(bool) {}

void OverlayDesktopCat::setShowsDebugSurfaces(bool shows)
{
    overlay_.setShowsDebugSurfaces(shows);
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
    overlay_.setReleaseMode(mode);
}

void OverlayDesktopCat::reloadCat(Reloaded reloaded)
{
    overlay_.reloadCat(std::move(reloaded));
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
    return overlay_.tricks();
}

bool OverlayDesktopCat::canPerform(CatTrick trick) const
{
    return overlay_.canPerform(trick);
}

bool OverlayDesktopCat::perform(CatTrick trick)
{
    return overlay_.perform(trick);
}

void OverlayDesktopCat::showAnimation(AnimationName animation, double seconds)
{
    overlay_.showAnimation(animation, seconds);
}

Facing OverlayDesktopCat::facing() const
{
    return overlay_.engine().snapshot().facing;
}

void OverlayDesktopCat::setFacing(Facing facing)
{
    overlay_.setFacing(facing);
}

} // namespace nemi

#include "app/OverlayDesktopCat.h"

#include "overlay/OverlayManager.h"
#include "overlay/OverlayView.h"
#include "overlay/PresenceController.h"
#include "overlay/OverlayWindow.h"

namespace nemi {

void OverlayDesktopCat::setPaused(bool paused)
{
    overlay_.isPaused = paused;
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

#include "app/OverlayPet.h"

#include "model/ports/DesktopCatPort.h"
#include "overlay/OverlayManager.h"

namespace nemi {

OverlayPet::OverlayPet(OverlayManager& overlay, DesktopCatPort& cat)
    : overlay_(overlay)
    , cat_(cat)
{
}

int OverlayPet::hit(std::optional<QPointF> at, std::function<void(bool)> work, std::function<void()> cancelled)
{
    return overlay_.petActions().hit(at, std::move(work), std::move(cancelled));
}

std::optional<int> OverlayPet::liftIcon(const QString& file, const QImage& picture, QRectF at)
{
    return overlay_.petActions().liftIcon(file, picture, at);
}

IconFlights& OverlayPet::flights()
{
    return overlay_.petActions().flights();
}

const std::optional<BattedScene>& OverlayPet::battedScene() const
{
    return overlay_.petActions().battedScene();
}

void OverlayPet::markWorkDone(int strike)
{
    overlay_.petActions().markWorkDone(strike);
}

void OverlayPet::react(AnimationName pose, double seconds)
{
    cat_.showAnimation(pose, seconds);
}

void OverlayPet::cancelStrike(int strike)
{
    overlay_.cancelStrike(strike, StrikeOutcome::cancelled);
}

} // namespace nemi

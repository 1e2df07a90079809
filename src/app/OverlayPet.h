#pragma once

#include "tools/ActingPet.h"

namespace nemi {

class DesktopCatPort;
class OverlayManager;

// The desktop cat of the overlay as the tool router has it act, so that
// neither library includes the other. GUI thread only, as the overlay.
class OverlayPet final : public ActingPet {
public:
    // `cat` shows the reactions, as it shows every asked animation.
    OverlayPet(OverlayManager& overlay, DesktopCatPort& cat);

    int hit(std::optional<QPointF> at, std::function<void(bool struck)> work, std::function<void()> cancelled) override;
    std::optional<int> liftIcon(const QString& file, const QImage& picture, QRectF at) override;
    IconFlights& flights() override;
    const std::optional<BattedScene>& battedScene() const override;
    void markWorkDone(int strike) override;
    void react(AnimationName pose, double seconds) override;
    void cancelStrike(int strike) override;

private:
    OverlayManager& overlay_;
    DesktopCatPort& cat_;
};

} // namespace nemi

#pragma once

#include "model/ports/DesktopCatPort.h"

namespace nemi {

class OverlayManager;

// The desktop cat of the model and the menu, played by the overlay. What the
// overlay cannot do (sounds) does nothing here.
class OverlayDesktopCat final : public DesktopCatPort {
public:
    // The overlay outlives this object.
    explicit OverlayDesktopCat(OverlayManager& overlay) : overlay_(overlay) {}

    void setPaused(bool paused) override;
    void setChatOpen(bool open) override;
    HomeSpot home() const override;
    void setSoundEnabled(bool enabled) override;
    void setShowsDebugSurfaces(bool shows) override;
    CatSize catSize() const override;
    void setCatSize(CatSize size) override;
    void setReleaseMode(ReleaseMode mode) override;
    void reloadCat(Reloaded reloaded) override;
    void setAgent(std::optional<AnimationName> pose, bool ranHere) override;
    void cancelStrike(StrikeOutcome outcome) override;
    std::vector<CatTrick> tricks() const override;
    bool canPerform(CatTrick trick) const override;
    bool perform(CatTrick trick) override;
    void showAnimation(AnimationName animation, double seconds) override;
    Facing facing() const override;
    void setFacing(Facing facing) override;

private:
    OverlayManager& overlay_;
};

} // namespace nemi

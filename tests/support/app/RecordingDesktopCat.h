#pragma once

#include "model/ports/DesktopCatPort.h"

#include <vector>

namespace nemi::test {

// A desktop cat that keeps what it was told.
class RecordingDesktopCat final : public DesktopCatPort {
public:
    void setPaused(bool value) override { paused = value; }
    void setSoundEnabled(bool value) override { sound = value; }
    void setShowsDebugSurfaces(bool value) override { debugSurfaces = value; }
    CatSize catSize() const override { return size; }
    void setCatSize(CatSize value) override
    {
        sizesSet.push_back(value);
        size = value;
    }
    void setReleaseMode(ReleaseMode mode) override { releaseMode = mode; }
    void reloadCat() override { ++reloads; }
    void setAgent(std::optional<AnimationName>, bool) override {}
    void cancelStrike(StrikeOutcome) override {}
    std::vector<CatTrick> tricks() const override { return {}; }
    bool canPerform(CatTrick) const override { return false; }
    bool perform(CatTrick) override { return false; }

    bool paused = false;
    bool sound = false;
    bool debugSurfaces = false;
    CatSize size = CatSize::regular;
    std::vector<CatSize> sizesSet;
    std::optional<ReleaseMode> releaseMode;
    int reloads = 0;
};

} // namespace nemi::test

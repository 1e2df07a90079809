#pragma once

#include "model/ports/DesktopCatPort.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

namespace nemi::test {

// A desktop cat that keeps what it was told.
class RecordingDesktopCat final : public DesktopCatPort {
public:
    void setPaused(bool value) override { paused = value; }
    void setChatOpen(bool value) override { chatOpen.push_back(value); }
    HomeSpot home() const override { return homeSpot; }
    void setSoundEnabled(bool value) override { sound = value; }
    void setShowsDebugSurfaces(bool value) override { debugSurfaces = value; }
    CatSize catSize() const override { return size; }
    void setCatSize(CatSize value) override
    {
        sizesSet.push_back(value);
        size = value;
    }
    void setReleaseMode(ReleaseMode mode) override { releaseMode = mode; }
    void reloadCat(Reloaded reloaded) override
    {
        ++reloads;
        lastReload = std::move(reloaded);
    }
    void setAgent(std::optional<AnimationName> pose, bool ranHere) override { agent.emplace_back(pose, ranHere); }
    void cancelStrike(StrikeOutcome outcome) override { strikesEnded.push_back(outcome); }
    std::vector<CatTrick> tricks() const override { return knownTricks; }
    bool canPerform(CatTrick trick) const override
    {
        return canPerformNow && std::ranges::find(knownTricks, trick) != knownTricks.end();
    }
    bool perform(CatTrick trick) override
    {
        performed.push_back(trick);
        return canPerform(trick);
    }
    void showAnimation(AnimationName animation, double seconds) override { shown.emplace_back(animation, seconds); }
    Facing facing() const override { return facingNow; }
    void setFacing(Facing value) override { facingNow = value; }

    bool paused = false;
    // Each value written, in order.
    std::vector<bool> chatOpen;
    HomeSpot homeSpot;
    bool sound = false;
    bool debugSurfaces = false;
    CatSize size = CatSize::regular;
    std::vector<CatSize> sizesSet;
    std::optional<ReleaseMode> releaseMode;
    int reloads = 0;
    // The last reload's answer, for the test to give.
    Reloaded lastReload;
    // Draws the cat last asked for, once the ask came (the model asks on a
    // later turn of the event loop), or fails to for the reason given;
    // whether a cat was asked for.
    bool drawAsked(std::optional<QString> stayed = std::nullopt)
    {
        QCoreApplication::processEvents();
        if (!lastReload) {
            return false;
        }
        std::exchange(lastReload, {})(stayed);
        return true;
    }
    // The tricks the cat knows, and whether it could do them right now.
    std::vector<CatTrick> knownTricks;
    bool canPerformNow = true;
    std::vector<CatTrick> performed;
    std::vector<std::pair<AnimationName, double>> shown;
    std::vector<std::pair<std::optional<AnimationName>, bool>> agent;
    std::vector<StrikeOutcome> strikesEnded;
    Facing facingNow = Facing::right;
};

} // namespace nemi::test

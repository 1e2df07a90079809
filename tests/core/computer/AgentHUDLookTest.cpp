// What the HUD shows of a state and where its capsule goes.

#include "core/computer/AgentHUDLook.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Phase = AgentHUDState::Phase;

TEST(AgentHUDLook, CountsStepsOnlyAgainstAMaximumAndOffersResumeOnlyInTakeover)
{
    const struct {
        const char* what;
        AgentHUDState state;
        std::optional<QString> counter;
        bool resume;
    } cases[] = {
        {"step and maximum", {QStringLiteral("Clicking"), 3, 20, Phase::acting}, QStringLiteral("Step 3 of 20"), false},
        {"no maximum", {QStringLiteral("Clicking"), 3, std::nullopt, Phase::acting}, std::nullopt, false},
        {"a maximum of 0", {QStringLiteral("Clicking"), 3, 0, Phase::thinking}, std::nullopt, false},
        {"no step", {QStringLiteral("Clicking"), std::nullopt, 20, Phase::waiting}, std::nullopt, false},
        {"taken over", {QStringLiteral("Paused"), 1, 1, Phase::takeover}, QStringLiteral("Step 1 of 1"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AgentHUDLook::counter(c.state), c.counter) << c.what;
        EXPECT_EQ(AgentHUDLook::showsResume(c.state), c.resume) << c.what;
    }
}

TEST(AgentHUDLook, ColoursTheDotByPhase)
{
    EXPECT_EQ(AgentHUDLook::dotColour(Phase::thinking), NemiPalette::info);
    EXPECT_EQ(AgentHUDLook::dotColour(Phase::acting), NemiPalette::success);
    EXPECT_EQ(AgentHUDLook::dotColour(Phase::waiting), NemiPalette::warning);
    EXPECT_EQ(AgentHUDLook::dotColour(Phase::takeover), NemiPalette::warning);
}

TEST(AgentHUDLook, CentresTheCapsuleBelowTheUsableTopAndLetsOnlyANearbyPersonClickIt)
{
    // A second screen right of the first, its panel taking 32 points at the top.
    const Rect screen{1920, 0, 1280, 1024};
    const Rect available{1920, 32, 1280, 992};
    EXPECT_EQ(AgentHUDLook::capsuleOrigin(screen, available, 300), (Vec2{2410, 42}));

    const Rect capsule{100, 10, 200, 44};
    const struct {
        Vec2 pointer;
        bool synthetic;
        bool takes;
    } cases[] = {
        {{150, 30}, false, true},
        {{96, 6}, false, true}, // 4 points out, at the corner
        {{304, 58}, false, true},
        {{95, 30}, false, false},
        {{150, 59}, false, false},
        {{150, 30}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AgentHUDLook::takesClicks(capsule, c.pointer, c.synthetic), c.takes)
            << c.pointer.x << ", " << c.pointer.y << (c.synthetic ? " synthetic" : "");
    }
}

} // namespace
} // namespace nemi

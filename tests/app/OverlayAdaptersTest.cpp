#include "app/OverlayDesktopCat.h"
#include "app/OverlayPet.h"

#include "overlay/OverlayManager.h"
#include "overlay/ScreenMapping.h"
#include "overlay/StrikeDirector.h"

#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"
#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nemi {
namespace {

// The tool router's and the menu's adapters over the real overlay on the
// private X screen, with a renderer that draws nothing and answers what it
// is asked, over a pack of the test's, stepped by the test.
class OverlayAdaptersTest : public test::X11Test {
protected:
    void make(const std::vector<const char*>& clips)
    {
        library = std::make_shared<const ClipLibrary>(test::pack(clips));
        OverlayManager::Environment environment;
        environment.runsClock = false;
        environment.eventClock = [this] { return clock; };
        environment.makeRenderer = [this](double, double, auto) -> Result<CatInstallation> {
            auto made = std::make_unique<test::RecordingCatRenderer>();
            renderer = made.get();
            renderer->playAnswer = true;
            renderer->cutAnswer = true;
            renderer->contacts = {{QString::fromLatin1(StrikeDirector::midAct), {60, 70}}};
            return CatInstallation{std::move(made), PackTuning{},
                [](bool hopsAround) {
                    return MotionCapabilities{true, false, true, true, hopsAround, true, false};
                },
                library};
        };
        overlay = std::make_unique<OverlayManager>(defaults.fill(std::move(environment)), settings);
        cat = std::make_unique<OverlayDesktopCat>(*overlay);
        pet = std::make_unique<OverlayPet>(*overlay, *cat);
        ASSERT_NE(renderer, nullptr);
        frames(1);
    }

    void frames(int count, double dt = 1.0 / 60)
    {
        for (int i = 0; i < count; ++i) {
            clock += dt;
            overlay->tick(clock, dt);
        }
    }

    double clock = 1000;
    // What the file tools were told; strikes still waiting are answered as the overlay goes.
    std::vector<std::string> log;
    MemorySettingsStore settings;
    std::shared_ptr<const ClipLibrary> library;
    test::RecordingCatRenderer* renderer = nullptr;
    test::OverlayDefaults defaults;
    std::unique_ptr<OverlayManager> overlay;
    std::unique_ptr<OverlayDesktopCat> cat;
    std::unique_ptr<OverlayPet> pet;
};

TEST_F(OverlayAdaptersTest, CancellingOneFileToolsStrikeEndsThatOneAlone)
{
    ASSERT_NO_FATAL_FAILURE(make({"idle-stand", "act-stand-hit-mid"}));
    const ScreenDesc screen = ScreenMapping::screens().front();
    const QPointF target(screen.frame.midX() + 400, screen.frame.h / 2);
    const auto hit = [&](const std::string& name) {
        return pet->hit(
            target, [&, name](bool struck) { log.push_back(name + (struck ? " struck" : " not struck")); },
            [&, name] { log.push_back(name + " cancelled"); });
    };

    const int first = hit("first");
    for (int i = 0; i < 100 && renderer->played.empty(); ++i) {
        frames(1, 0.05);
    }
    ASSERT_EQ(renderer->played.size(), 1u);
    renderer->played.back().hooks.onStart();
    // While the paw acts, the others wait their turn.
    const int second = hit("second");
    const int third = hit("third");
    ASSERT_EQ(overlay->strikes().queued(), 2u);

    pet->cancelStrike(second);
    EXPECT_EQ(log, std::vector<std::string>{"second cancelled"});
    ASSERT_NE(overlay->strikes().running(), nullptr);
    EXPECT_EQ(overlay->strikes().running()->id, first);
    EXPECT_EQ(overlay->strikes().queued(), 1u);

    pet->cancelStrike(third + 100);
    EXPECT_EQ(log, std::vector<std::string>{"second cancelled"}) << "an unknown strike changes nothing";
    EXPECT_EQ(overlay->strikes().queued(), 1u);

    renderer->played.back().hooks.onContact();
    EXPECT_EQ(log, (std::vector<std::string>{"second cancelled", "first struck"}));

    // The strike still waiting is answered as the overlay goes.
    pet.reset();
    cat.reset();
    overlay.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"second cancelled", "first struck", "third not struck"}));
}

TEST_F(OverlayAdaptersTest, TheMenusTricksAreTheOverlays)
{
    ASSERT_NO_FATAL_FAILURE(make({"idle-loaf", "idle-loaf-content", "act-loaf-highfive"}));
    frames(30);
    EXPECT_EQ(cat->tricks(), std::vector<CatTrick>{CatTrick::highFive});
    EXPECT_TRUE(cat->canPerform(CatTrick::highFive));
    EXPECT_TRUE(cat->perform(CatTrick::highFive));
    ASSERT_FALSE(renderer->played.empty());
    EXPECT_EQ(renderer->played.back().act, QStringLiteral("act-loaf-highfive"));

    // While the chat bar is open the cat shows none.
    overlay->setChatOpen(true);
    EXPECT_FALSE(cat->canPerform(CatTrick::highFive));
    EXPECT_FALSE(cat->perform(CatTrick::highFive));
}

} // namespace
} // namespace nemi

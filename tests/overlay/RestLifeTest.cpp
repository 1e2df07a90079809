#include "overlay/RestLife.h"

#include "core/clips/ClipLibrary.h"
#include "core/pet/PetEngine.h"
#include "overlay/BaseEngineConfig.h"
#include "overlay/PresenceController.h"
#include "overlay/StrikeDirector.h"
#include "support/TestText.h"
#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

// A rest life over a recording renderer, a real strike director and a real
// presence, with the other overlay facts in fields.
struct LifeFixture {
    explicit LifeFixture(std::vector<const char*> clips)
        : library(test::pack(clips))
        , engine(BaseEngineConfig::petConfig(), {500, 100}, {}, 1)
        , strikes(slot, strikeContext())
        , presence(slot, {.snapshot = &engine.snapshot()}, strikes, settings, timers)
        , life(slot, strikes, presence, context(), 7)
    {
        engine.stand({500, 100}, Facing::right);
        cat.poseAnswer = q("loaf");
        cat.playAnswer = true;
        cat.contacts = {{QString::fromLatin1(StrikeDirector::midAct), {60, 70}}};
        life.start();
    }

    // Strikes on a 1920 x 1080 screen from a home at its bottom centre.
    StrikeDirector::Context strikeContext()
    {
        StrikeDirector::Context c;
        c.mayBegin = [] { return true; };
        c.toDesktop = [](QPointF at) { return Vec2{at.x(), 1080 - at.y()}; };
        c.request = [](Vec2 target) {
            StrikeRequest request;
            request.target = target;
            request.feet = {960, 60};
            request.displays = {ScreenDesc{1, Rect{0, 0, 1920, 1080}, Rect{0, 60, 1920, 995}}};
            request.halfWidth = 50;
            request.standHeight = 132;
            return request;
        };
        c.snapshot = &engine.snapshot();
        c.drawn = &engine.snapshot();
        c.standAway = [](Vec2, Facing) {};
        c.beginPassThrough = [] {};
        c.endPassThrough = [] {};
        return c;
    }

    RestLife::Context context()
    {
        RestLife::Context c;
        c.engine = &engine;
        c.requestedAnimation = [] { return false; };
        c.localTime = [this] { return QDateTime(QDate(2024, 3, 1), clock); };
        return c;
    }

    // A frame of the fixture's answers; pressed: a press on the cat is held.
    OverlayFrame frame(double now, double dt, Vec2 pointer, bool pressed) const
    {
        return {now, dt, screens, surfaces, pointer, pressed, alpha, paused, chatOpen, Rect{100, 100, 100, 200}};
    }
    void advance(double now, double dt, Vec2 pointer, bool pressed) { life.advance(frame(now, dt, pointer, pressed)); }
    bool perform(CatTrick trick) { return life.perform(trick, frame(0, 0, {}, false)); }
    // A paw strike begins and runs.
    void strike()
    {
        PendingStrike pending;
        pending.point = QPointF{600, 680};
        strikes.submit(std::move(pending));
        ASSERT_NE(strikes.running(), nullptr);
    }

    ClipLibrary library;
    PetEngine engine;
    CatSlot slot;
    test::RecordingCatRenderer& cat = test::installRecording(slot, &library);
    const std::vector<ScreenDesc> screens;
    const std::vector<Surface> surfaces;
    double alpha = 1;
    bool chatOpen = false;
    bool paused = false;
    QTime clock{14, 0};
    MemorySettingsStore settings;
    ManualTimers timers;
    StrikeDirector strikes;
    PresenceController presence;
    RestLife life;
};

const std::vector<const char*> loafing{"idle-loaf", "idle-loaf-content", "act-loaf-highfive", "act-loaf-wave"};

TEST(RestLife, APointerRestingOnTheHeadPetsTheCatAfterSixTenthsOfASecond)
{
    // The cat's frame is x 100...200, y 100...300 (y up): its head zone is
    // x 110...190, y 210...300.
    struct Case {
        Vec2 pointer;
        bool pressed;
        bool pets;
    };
    const Case cases[] = {
        {{150, 250}, false, true},
        {{111, 290}, false, true},
        {{105, 250}, false, false},
        {{195, 250}, false, false},
        {{150, 190}, false, false},
        {{150, 250}, true, false},
    };
    for (const Case& c : cases) {
        LifeFixture f(loafing);
        f.advance(2, 1.0 / 60, c.pointer, c.pressed);
        f.advance(2.5, 1.0 / 60, c.pointer, c.pressed);
        EXPECT_EQ(f.engine.snapshot().personality, PersonalityState::idle) << "not before 0.6 s";
        f.advance(2.6, 1.0 / 60, c.pointer, c.pressed);
        EXPECT_EQ(f.engine.snapshot().personality == PersonalityState::petted, c.pets)
            << c.pointer.x << "," << c.pointer.y << " pressed " << c.pressed;
    }

    // A press clears the wait: it starts again afterwards.
    LifeFixture f(loafing);
    f.advance(10, 1.0 / 60, {150, 250}, false);
    f.advance(10.3, 1.0 / 60, {150, 250}, true);
    f.advance(10.7, 1.0 / 60, {150, 250}, false);
    EXPECT_EQ(f.engine.snapshot().personality, PersonalityState::idle);
    EXPECT_EQ(f.life.life()->onHeadSince, 10.7);
}

TEST(RestLife, TheNightFavoursSleep)
{
    // Sitting is the hub, the loaf drowsy and curling up sleep; the renderer
    // never arrives, so each stay counts after the 20 s on the way.
    const std::vector<const char*> poses{"idle-sit", "idle-loaf", "idle-curled", "tr-sit-to-loaf", "tr-loaf-to-sit",
        "tr-sit-to-curled", "tr-curled-to-sit"};
    const auto asleep = [&poses](QTime clock) {
        LifeFixture f(poses);
        f.clock = clock;
        int seconds = 0;
        for (int s = 0; s < 6 * 3600; ++s) {
            f.advance(s, 1, {0, 0}, false);
            seconds += f.life.life()->poses.pose() == q("curled") ? 1 : 0;
        }
        return seconds / (6.0 * 3600);
    };
    const double night = asleep(QTime(2, 0));
    const double day = asleep(QTime(14, 0));
    EXPECT_GT(night, 0.5);
    EXPECT_GT(night, day + 0.2) << "by day " << day;
}

TEST(RestLife, AHighFiveNeedsItsActInTheHubPose)
{
    EXPECT_EQ(LifeFixture(loafing).life.tricks(), std::vector<CatTrick>{CatTrick::highFive});
    // Sitting is the hub here, and the high five is shown lying.
    EXPECT_TRUE(LifeFixture({"idle-sit", "idle-loaf", "act-loaf-highfive", "tr-loaf-to-sit", "tr-sit-to-loaf"})
                    .life.tricks()
                    .empty());
    EXPECT_TRUE(LifeFixture({"idle-loaf", "act-loaf-highfives"}).life.tricks().empty());
}

TEST(RestLife, ATrickStartsUnlessAStrikeRunsOrTheChatIsOpen)
{
    struct Case {
        bool striking;
        bool chatOpen;
        bool paused;
        bool starts;
    };
    for (const Case c : {Case{true, false, false, false}, Case{false, true, false, false},
                         Case{false, false, true, true}, Case{false, false, false, true}}) {
        LifeFixture f(loafing);
        if (c.striking) {
            f.strike();
        }
        f.chatOpen = c.chatOpen;
        f.paused = c.paused;
        EXPECT_EQ(f.perform(CatTrick::highFive), c.starts);
        EXPECT_EQ(f.cat.played.size(), c.starts ? 1U : 0U);
    }
    LifeFixture f(loafing);
    f.perform(CatTrick::highFive);
    ASSERT_EQ(f.cat.played.size(), 1U);
    EXPECT_EQ(f.cat.played.front().act, q("act-loaf-highfive"));
}

TEST(RestLife, TheScanRestsForACatPausedOutOfSightOrLeftAloneAtHome)
{
    struct Case {
        const char* name;
        double alpha;
        bool paused;
        bool chatOpen;
        bool striking;
        bool roams;
        bool rests;
    };
    const Case cases[] = {
        {"left alone at home", 1, false, false, false, false, true},
        {"roaming", 1, false, false, false, true, false},
        {"the chat is open", 1, false, true, false, false, false},
        {"striking in sight", 1, false, false, true, false, false},
        {"paused while roaming", 1, true, false, false, true, true},
        {"out of sight while roaming", 0, false, false, false, true, true},
        {"out of sight for a strike", 0, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifeFixture f(loafing);
        f.alpha = c.alpha;
        f.paused = c.paused;
        f.chatOpen = c.chatOpen;
        f.engine.config().roams = c.roams;
        if (c.striking) {
            f.strike();
        }
        EXPECT_EQ(f.life.letsTheScanRest(f.frame(0, 0, {}, false)), c.rests);
    }
}

} // namespace
} // namespace nemi

#include "core/pet/PetEngine.h"
#include "core/pet/SurfaceExtractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace nemi {
namespace {

constexpr double stepLength = 1.0 / 120;

struct Harness {
    std::vector<ScreenDesc> screens = {{1, {0, 0, 1440, 900}, {0, 0, 1440, 900}}};
    std::vector<Surface> windows;
    PetEngine engine{PetConfig{}, {500, 0}, screens, 1};
    EngineInput input;
    double now = 0;
    int taps = 0;

    Harness() { step(); }

    PetSnapshot step(std::vector<PointerEvent> events = {})
    {
        now += stepLength;
        input.now = now;
        input.pointerEvents = std::move(events);
        if (!input.pointerEvents.empty()) {
            input.pointer = input.pointerEvents.back().position;
            input.pointerDown = input.pointerEvents.back().kind != PointerEvent::Kind::up;
        }
        std::vector<Surface> surfaces = SurfaceExtractor::floors(screens);
        surfaces.insert(surfaces.end(), windows.begin(), windows.end());
        const PetSnapshot snapshot = engine.step(stepLength, surfaces, screens, input);
        taps += snapshot.tapped ? 1 : 0;
        return snapshot;
    }

    // Picks the cat up at its middle and carries it to a point, slowly enough
    // that nothing is thrown.
    void carryTo(Vec2 to)
    {
        const Vec2 grab{engine.snapshot().feet.x, engine.snapshot().feet.y + 40};
        step({{PointerEvent::Kind::down, grab, now}});
        step({{PointerEvent::Kind::drag, {grab.x + 10, grab.y}, now}});
        step({{PointerEvent::Kind::drag, {to.x, to.y + 40}, now}});
        for (int i = 0; i < 20; ++i)
            step({{PointerEvent::Kind::drag, {to.x, to.y + 40}, now}});
    }

    PetSnapshot throwAt(double speedX, double speedY, double releaseAge = 0)
    {
        const Vec2 at{engine.snapshot().feet.x, engine.snapshot().feet.y + 40};
        // Later than the carry's samples by more than the 0.1 s that the
        // release velocity looks back.
        const double t = now + 0.2;
        step({{PointerEvent::Kind::drag, at, t},
            {PointerEvent::Kind::drag, {at.x + speedX * 0.01, at.y + speedY * 0.01}, t + 0.01},
            {PointerEvent::Kind::drag, {at.x + speedX * 0.02, at.y + speedY * 0.02}, t + 0.02}});
        return step({{PointerEvent::Kind::up, {at.x + speedX * 0.02, at.y + speedY * 0.02}, t + 0.02 + releaseAge}});
    }
};

TEST(PetEnginePointer, TapNeedsAShortCloseRelease)
{
    const struct {
        double after;
        double moved;
        bool tap;
    } cases[] = {{0.3, 4, true}, {0.5, 4, false}, {0.3, 7, false}};
    for (const auto& c : cases) {
        Harness h;
        const double t = h.now;
        h.step({{PointerEvent::Kind::down, {500, 50}, t}});
        const PetSnapshot s = h.step({{PointerEvent::Kind::up, {500 + c.moved, 50}, t + c.after}});
        EXPECT_EQ(h.taps, c.tap ? 1 : 0) << c.after << " " << c.moved;
        EXPECT_EQ(s.phase, PetPhase::standing);
    }
}

TEST(PetEnginePointer, DragStartsBeyondSixPointsHeldWhereGrabbed)
{
    Harness h;
    const double t = h.now;
    h.step({{PointerEvent::Kind::down, {500, 30}, t}});
    EXPECT_EQ(h.step({{PointerEvent::Kind::drag, {506, 36}, t + 0.01}}).phase, PetPhase::standing);
    PetSnapshot s = h.step({{PointerEvent::Kind::drag, {506.01, 30}, t + 0.02}});
    EXPECT_EQ(s.phase, PetPhase::dragged);
    EXPECT_EQ(s.grabOffset, (Vec2{0, 30}));
    EXPECT_NEAR(s.feet.x, 506.01, 1e-9);
    EXPECT_TRUE(s.discontinuity);
    s = h.step({{PointerEvent::Kind::drag, {500, 500}, t + 0.1}});
    EXPECT_EQ(s.feet, (Vec2{500, 470}));
    EXPECT_EQ(s.animation, AnimationName::dragged);
    EXPECT_EQ(s.locomotion, LocomotionState::held);
}

// A press beside the drawn cat picks it up only when the caller found it on
// the cat (the cat's window took it before the cat walked on), and then holds
// the cat where it stands now.
TEST(PetEnginePointer, APressBesideTheDrawnCatTakesItOnlyWhenFoundOnIt)
{
    for (const bool onCat : {true, false}) {
        Harness h;
        h.input.hitRect = Rect{460, 0, 80, 96};
        const double t = h.now;
        h.step({{PointerEvent::Kind::down, {420, 40}, t, onCat}});
        const PetSnapshot s = h.step({{PointerEvent::Kind::drag, {400, 60}, t + 0.02}});
        EXPECT_EQ(s.phase, onCat ? PetPhase::dragged : PetPhase::standing) << onCat;
        if (onCat) {
            EXPECT_EQ(s.grabOffset, (Vec2{-80, 40}));
            EXPECT_NEAR(s.feet.x, 480, 1e-9) << "held where it stood, moved as far as the hand";
        }
    }
}

TEST(PetEnginePointer, AHeldCatStaysBelowFourFifthsOfItsScreen)
{
    Harness h;
    h.carryTo({500, 850});
    EXPECT_EQ(h.engine.snapshot().feet.y, 720);
}

TEST(PetEnginePointer, TossCapsTheSpeedAndSlowThrowsDrop)
{
    Harness fast;
    fast.engine.config().releaseMode = ReleaseMode::toss;
    fast.carryTo({500, 300});
    PetSnapshot s = fast.throwAt(3000, 0);
    EXPECT_EQ(s.phase, PetPhase::thrown);
    EXPECT_NEAR(s.velocity.x, 1500 * std::exp(-0.3 * stepLength), 1e-6);

    Harness slow;
    slow.engine.config().releaseMode = ReleaseMode::toss;
    slow.carryTo({500, 300});
    s = slow.throwAt(100, 50);
    EXPECT_EQ(s.phase, PetPhase::falling);

    Harness stale;
    stale.engine.config().releaseMode = ReleaseMode::toss;
    stale.carryTo({500, 300});
    s = stale.throwAt(1000, 0, 0.07);
    EXPECT_EQ(s.phase, PetPhase::thrown);
    EXPECT_NEAR(s.velocity.x, 500 * std::exp(-0.3 * stepLength), 1e-6);
}

// Window tops are no ground of the cat's: let go just above or just below
// one, it drops past it to the floor; further up it stays where it was let go.
TEST(PetEnginePointer, StayModeDropsNearAWindowTopToTheFloorAndPerchesElsewhere)
{
    const struct {
        double height;
        PetPhase phase;
    } cases[] = {{320, PetPhase::falling}, {330, PetPhase::falling}, {280, PetPhase::falling},
        {350, PetPhase::standing}};
    for (const auto& c : cases) {
        Harness h;
        h.windows = {Surface{QStringLiteral("77-0"), 77, 300, 200, 900}};
        h.carryTo({500, c.height});
        PetSnapshot s = h.step({{PointerEvent::Kind::up, {500, c.height + 40}, h.now}});
        EXPECT_EQ(s.phase, c.phase) << c.height;
        if (c.phase == PetPhase::standing) {
            EXPECT_EQ(s.surfaceKind, SurfaceKind::perch);
            EXPECT_EQ(s.locomotion, LocomotionState::placed);
            EXPECT_TRUE(s.surfaceId->startsWith(QStringLiteral("perch-500-")));
            continue;
        }
        for (int i = 0; i < 600 && s.phase != PetPhase::standing; ++i) {
            s = h.step();
        }
        EXPECT_EQ(s.feet.x, 500) << c.height;
        EXPECT_EQ(s.feet.y, 0) << c.height;
        EXPECT_EQ(s.surfaceId.value_or(QString()).toStdString(), "floor-1") << c.height;
    }
}

// A cat let fall or thrown comes down past every window top to the floor.
TEST(PetEnginePointer, AFallOrAThrowComesDownPastWindowTopsToTheFloor)
{
    const struct {
        const char* how;
        ReleaseMode mode;
        double letGoAt;
        double speedX;
    } cases[] = {
        {"let fall from high above a window", ReleaseMode::fall, 700, 0},
        {"thrown across a window", ReleaseMode::toss, 500, 600},
    };
    for (const auto& c : cases) {
        Harness h;
        h.engine.config().releaseMode = c.mode;
        h.windows = {Surface{QStringLiteral("77-0"), 77, 300, 200, 900}};
        h.carryTo({400, c.letGoAt});
        PetSnapshot s = c.speedX > 0 ? h.throwAt(c.speedX, 0)
                                     : h.step({{PointerEvent::Kind::up, {400, c.letGoAt + 40}, h.now}});
        for (int i = 0; i < 600 && s.phase != PetPhase::standing; ++i) {
            s = h.step();
        }
        EXPECT_EQ(s.phase, PetPhase::standing) << c.how;
        EXPECT_EQ(s.feet.y, 0) << c.how;
        EXPECT_EQ(s.surfaceId.value_or(QString()).toStdString(), "floor-1") << c.how;
    }
}

// The drawn cat may reach further to one side of its feet than half its
// width; let go or thrown at a screen's edge, it lands with all of it on the
// screen.
TEST(PetEnginePointer, ALandingKeepsAllOfTheDrawnCatOnTheScreens)
{
    const DrawnReach reach{30, 70};
    const struct {
        const char* how;
        ReleaseMode mode;
        Vec2 letGo;
        double speedX;
        std::optional<DrawnReach> reach;
        double landsAt;
    } cases[] = {
        {"let go at the right edge", ReleaseMode::stay, {1430, 300}, 0, reach, 1440 - 70},
        {"let go at the left edge", ReleaseMode::stay, {5, 300}, 0, DrawnReach{70, 30}, 70},
        {"thrown at the right edge", ReleaseMode::toss, {1300, 300}, 1500, reach, 1440 - 70},
        {"dropped on the floor at the right edge", ReleaseMode::fall, {1430, 300}, 0, reach, 1440 - 70},
        {"let go at the right edge, its reach untold", ReleaseMode::stay, {1430, 300}, 0, std::nullopt, 1440 - 40},
    };
    for (const auto& c : cases) {
        Harness h;
        h.engine.config().releaseMode = c.mode;
        h.input.reach = c.reach;
        h.carryTo(c.letGo);
        PetSnapshot s = c.speedX > 0 ? h.throwAt(c.speedX, 0)
                                     : h.step({{PointerEvent::Kind::up, {c.letGo.x, c.letGo.y + 40}, h.now}});
        for (int i = 0; i < 600 && !(s.phase == PetPhase::standing && s.velocity.y == 0); ++i) {
            s = h.step();
        }
        EXPECT_EQ(s.phase, PetPhase::standing) << c.how;
        EXPECT_NEAR(s.feet.x, c.landsAt, 1e-9) << c.how;
    }

    // Landed, the cat takes a pose that reaches further: it moves in by as much.
    Harness h;
    h.input.reach = reach;
    h.carryTo({1430, 300});
    h.step({{PointerEvent::Kind::up, {1430, 340}, h.now}});
    h.input.reach = DrawnReach{30, 90};
    EXPECT_NEAR(h.step().feet.x, 1440 - 90, 1e-9);
}

TEST(PetEnginePointer, PolledButtonStateDragsAndReleases)
{
    Harness h;
    h.input.pointer = Vec2{500, 40};
    h.input.pointerDown = true;
    h.step();
    h.input.pointer = Vec2{600, 400};
    EXPECT_EQ(h.step().phase, PetPhase::dragged);
    h.input.pointerDown = false;
    const PetSnapshot s = h.step();
    EXPECT_NE(s.phase, PetPhase::dragged);
    EXPECT_EQ(s.feet.x, 600);
}

TEST(PetEnginePointer, PettingOnlyAFreeCat)
{
    Harness h;
    h.engine.forcePersonality(PersonalityState::sleep, h.now, 20);
    EXPECT_FALSE(h.engine.pet(h.now, 0.5));
    h.engine.forcePersonality(PersonalityState::walk, h.now, 20);
    EXPECT_FALSE(h.engine.pet(h.now, 0.5));
    h.engine.forcePersonality(PersonalityState::idle, h.now, 2);
    EXPECT_TRUE(h.engine.pet(h.now, 0.5));
    EXPECT_EQ(h.engine.snapshot().personality, PersonalityState::petted);
    EXPECT_EQ(h.engine.snapshot().animation, AnimationName::petted);
}

TEST(PetEnginePointer, PressingASleepingCatWakesIt)
{
    Harness h;
    h.engine.forcePersonality(PersonalityState::sleep, h.now, 20);
    const PetSnapshot s = h.step({{PointerEvent::Kind::down, {900, 500}, h.now}});
    EXPECT_EQ(s.personality, PersonalityState::wake);
}

} // namespace
} // namespace nemi

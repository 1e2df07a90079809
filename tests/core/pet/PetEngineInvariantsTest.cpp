#include "core/pet/PetEngine.h"
#include "core/pet/SurfaceExtractor.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace nemi {
namespace {

using Kind = PointerEvent::Kind;

// Screen layouts the person may switch between: one screen, two side by
// side of different heights, and one above the other.
const std::vector<std::vector<ScreenDesc>>& layouts()
{
    static const std::vector<std::vector<ScreenDesc>> all = {
        {{1, {0, 0, 1440, 900}, {0, 40, 1440, 835}}},
        {{1, {0, 0, 1440, 900}, {0, 40, 1440, 835}}, {2, {1440, 0, 1280, 800}, {1440, 0, 1280, 775}}},
        {{3, {0, 0, 1920, 1080}, {0, 0, 1920, 1050}}, {4, {300, 1080, 1280, 1024}, {300, 1080, 1280, 1000}}},
    };
    return all;
}

// A person and a desktop that do anything at any time: the pointer wanders,
// presses, drags and throws the cat or presses beside it; windows come, go
// and move; the screens change; the clips' capabilities and the renderer's
// readiness change; the cat is paused, held still or stood somewhere; the
// step's length is sometimes odd. The engine's state must stay whole after
// every step.
class PersonAndDesktop {
public:
    explicit PersonAndDesktop(std::uint64_t seed)
        : m_random(seed)
    {
        newWindows();
    }

    const std::vector<ScreenDesc>& screens() const { return layouts()[m_layout]; }
    const std::vector<Surface>& surfaces() const { return m_surfaces; }

    // The input of the next step, and what happens to the engine before it.
    EngineInput next(PetEngine& engine, double now)
    {
        m_input.now = now;
        m_input.pointerEvents.clear();
        if (chance(0.002)) {
            m_layout = pick(layouts().size());
            newWindows();
        } else if (chance(0.01)) {
            newWindows();
        }
        if (chance(0.01)) {
            m_input.capabilities = chance(0.2) ? MotionCapabilities::none()
                                               : MotionCapabilities{
                                                   .canWalk = chance(0.8),
                                                   .canRun = chance(0.6),
                                                   .canTurn = chance(0.6),
                                                   .canJump = chance(0.7),
                                                   .canHop = chance(0.3),
                                                   .hasSideView = chance(0.7),
                                                   .turnsInPlace = chance(0.5),
                                               };
        }
        if (chance(0.02)) {
            m_input.gaitReadiness = chance(0.5)
                ? GaitReadiness::unrestricted()
                : GaitReadiness{chance(0.5), between(0, 0.5), between(0, 400), between(0, 200)};
        }
        if (chance(0.005)) {
            m_input.paused = !m_input.paused;
        }
        if (chance(0.01)) {
            m_input.holdsStill = !m_input.holdsStill;
        }
        if (chance(0.02)) {
            m_input.seated = !m_input.seated;
        }
        if (chance(0.002)) {
            const ScreenDesc& screen = screens()[pick(screens().size())];
            engine.stand({between(screen.frame.x, screen.frame.x + screen.frame.w),
                between(screen.frame.y, screen.frame.y + screen.frame.h)});
        }
        movePointer(engine.snapshot().feet, now);
        return m_input;
    }

    // Mostly the overlay's fixed step; sometimes none, a long one or one
    // that is no number at all.
    double stepLength()
    {
        if (!chance(0.01)) {
            return 1.0 / 120;
        }
        const double odd[] = {0, -1.0 / 120, 1.0 / 30, 0.5, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity()};
        return odd[pick(std::size(odd))];
    }

private:
    void movePointer(Vec2 feet, double now)
    {
        if (!m_input.pointer || chance(0.01)) {
            const ScreenDesc& screen = screens()[pick(screens().size())];
            m_input.pointer = Vec2{between(screen.frame.x, screen.frame.x + screen.frame.w),
                between(screen.frame.y, screen.frame.y + screen.frame.h)};
        }
        Vec2& at = *m_input.pointer;
        if (!m_input.pointerDown) {
            at = {at.x + between(-8, 8), at.y + between(-8, 8)};
            if (chance(0.004)) {
                // A press on the cat, or now and then beside it.
                at = chance(0.8) ? Vec2{feet.x + between(-10, 10), feet.y + between(5, 50)}
                                 : Vec2{feet.x + between(-300, 300), feet.y + between(-300, 300)};
                press(Kind::down, now);
            }
            return;
        }
        // Held: dragged about, flung, or let go.
        const double reach = chance(0.05) ? 120 : 12;
        at = {at.x + between(-reach, reach), at.y + between(-reach, reach)};
        if (chance(0.02)) {
            press(Kind::up, now);
        } else {
            m_input.pointerEvents.push_back({Kind::drag, at, now});
        }
    }

    void press(Kind kind, double now)
    {
        m_input.pointerDown = kind != Kind::up;
        // Sometimes the button's change is only seen by polling.
        if (!chance(0.1)) {
            m_input.pointerEvents.push_back({kind, *m_input.pointer, now});
        }
    }

    void newWindows()
    {
        m_surfaces = SurfaceExtractor::floors(screens());
        const std::size_t count = pick(4);
        for (std::size_t i = 0; i < count; ++i) {
            const ScreenDesc& screen = screens()[pick(screens().size())];
            const double x0 = between(screen.frame.x - 100, screen.frame.x + screen.frame.w);
            const std::int64_t window = 100 + static_cast<std::int64_t>(i);
            m_surfaces.push_back({QStringLiteral("%1-0").arg(window), window,
                between(screen.visibleFrame.y, screen.frame.y + screen.frame.h), x0, x0 + between(40, 900)});
        }
    }

    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    double between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

    std::mt19937_64 m_random;
    std::size_t m_layout = 0;
    std::vector<Surface> m_surfaces;
    EngineInput m_input;
};

TEST(PetEngineFuzz, TheStateStaysWholeAfterEveryStepWhateverThePersonAndTheDesktopDo)
{
    for (std::uint64_t seed = 1; seed <= 32; ++seed) {
        PersonAndDesktop world(seed);
        PetConfig config;
        config.roams = seed % 2 == 0;
        config.releaseMode = seed % 3 == 0 ? ReleaseMode::toss
                                           : (seed % 3 == 1 ? ReleaseMode::fall : ReleaseMode::stay);
        PetEngine engine(config, {700, 300}, world.screens(), seed);
        double now = 0;
        for (int i = 0; i < 3000; ++i) {
            const double dt = world.stepLength();
            now += std::isfinite(dt) && dt > 0 ? dt : 1.0 / 120;
            const EngineInput input = world.next(engine, now);
            engine.step(dt, world.surfaces(), world.screens(), input);
            const QStringList broken = engine.validate();
            ASSERT_TRUE(broken.isEmpty()) << "seed " << seed << ", step " << i << ":\n"
                                          << broken.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Two screens, one above the other, and the lower one alone.
const std::vector<ScreenDesc> stacked = {
    {1, {0, 0, 1440, 900}, {0, 0, 1440, 900}}, {2, {0, 900, 1440, 900}, {0, 900, 1440, 900}}};
const std::vector<ScreenDesc> lowerOnly = {stacked[0]};

// Steps an engine on changing screens, checking its state after every step.
struct Stepper {
    PetEngine engine;
    EngineInput input;

    explicit Stepper(PetConfig config = {})
        : engine(config, {700, 0}, stacked, 1)
    {
    }

    void step(const std::vector<ScreenDesc>& screens, std::vector<PointerEvent> events = {})
    {
        input.now += 1.0 / 120;
        input.pointerEvents = std::move(events);
        if (!input.pointerEvents.empty()) {
            input.pointer = input.pointerEvents.back().position;
            input.pointerDown = input.pointerEvents.back().kind != Kind::up;
        }
        engine.step(1.0 / 120, SurfaceExtractor::floors(screens), screens, input);
        const QStringList broken = engine.validate();
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
    }
};

TEST(PetEngineScreensChange, ACatPerchedOnAScreenThatGoesAwayComesDownOntoTheScreensLeft)
{
    Stepper s;
    s.engine.stand({700, 1500});
    for (int i = 0; i < 60; ++i)
        s.step(stacked);
    ASSERT_EQ(s.engine.snapshot().feet.y, 1500) << "perched on the upper screen";

    for (int i = 0; i < 600; ++i)
        s.step(lowerOnly);
    EXPECT_EQ(s.engine.snapshot().surfaceId, QStringLiteral("floor-1"));
    EXPECT_EQ(s.engine.snapshot().feet.y, 0);
}

TEST(PetEngineScreensChange, LetGoAboveTheScreensThatAreLeftTheCatPerchesNoHigherThanTheirTop)
{
    PetConfig config;
    config.releaseMode = ReleaseMode::stay;
    Stepper s(config);
    for (int i = 0; i < 30; ++i)
        s.step(stacked);
    const Vec2 grab{700, s.engine.snapshot().feet.y + 40};
    s.step(stacked, {{Kind::down, grab, s.input.now}});
    for (int i = 1; i <= 60; ++i)
        s.step(stacked, {{Kind::drag, {grab.x, grab.y + 25 * i}, s.input.now}});
    ASSERT_GT(s.engine.snapshot().feet.y, 1400) << "held over the upper screen";

    // The upper screen goes as the cat is let go.
    s.step(lowerOnly, {{Kind::up, *s.input.pointer, s.input.now}});
    for (int i = 0; i < 120; ++i)
        s.step(lowerOnly);
    EXPECT_LE(s.engine.snapshot().feet.y, 900 - WalkArea::headroom);
}

// Each rule of a whole state, broken on purpose, is reported in words.
TEST(PetEngineInvariants, EachBrokenRuleOfTheBodyIsSaid)
{
    const std::vector<ScreenDesc> screens = {{1, {0, 0, 1440, 900}, {0, 40, 1440, 835}}};
    struct Case {
        const char* label;
        Vec2 feet;
        PetPhase phase;
        std::optional<QString> surface;
        const char* said;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"no number", {nan, 40}, PetPhase::falling, std::nullopt, "the feet are not finite"},
        {"beside the screens", {3000, 300}, PetPhase::falling, std::nullopt,
            "the feet are outside the walk area: x 3000"},
        {"over the screens", {700, 2000}, PetPhase::falling, std::nullopt,
            "the feet are above the screens' ceiling 892: y 2000"},
        {"under the screens", {700, -300}, PetPhase::falling, std::nullopt,
            "the feet are below every screen (0): y -300"},
        {"on a surface that is gone", {700, 40}, PetPhase::standing, QStringLiteral("4711-0"),
            "a cat standing at (700, 40) is not on its surface 4711-0, which is gone"},
        {"far from its surface", {700, 600}, PetPhase::standing, QStringLiteral("floor-1"),
            "a cat standing at (700, 600) is not on its surface floor-1 at y 40, x 0...1440"},
        {"held by nothing", {700, 300}, PetPhase::dragged, std::nullopt, "a dragged cat has no grab offset"},
    };
    for (const Case& c : cases) {
        PetEngine engine(PetConfig{}, {700, 40}, screens, 1);
        engine.step(1.0 / 120, SurfaceExtractor::floors(screens), screens, EngineInput{});
        ASSERT_TRUE(engine.validate().isEmpty()) << c.label;
        engine.place(c.feet, {}, c.phase, c.surface);
        const QStringList said = engine.validate();
        EXPECT_TRUE(
            std::ranges::any_of(said, [&](const QString& line) { return line.startsWith(QString::fromUtf8(c.said)); }))
            << c.label << ": " << engine.validate().join(QLatin1Char('\n')).toStdString();
    }
}

// The parts of the engine's state say their own broken rules.
TEST(PetEngineInvariants, EachPartSaysItsOwnBrokenRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        QStringList said;
        QStringList expected;
    };
    const auto drive = [](const std::function<void(DriveState&)>& breaks) {
        DriveState d;
        breaks(d);
        return d.validate();
    };
    const auto jump = [](const std::function<void(JumpState&)>& breaks) {
        JumpState j;
        breaks(j);
        return j.validate();
    };
    PerchState perch;
    perch.placedRemaining = -0.25;
    ChaseState chase;
    chase.flipTime = -1;
    HopState hop;
    hop.streak = -2;
    hop.gait.elapsed = -0.5;
    const Case cases[] = {
        {"a drive of no speed", drive([&](DriveState& d) { d.speed = nan; }),
            {QStringLiteral("the drive is not finite: speed nan, acceleration 0")}},
        {"a quiet below zero", drive([](DriveState& d) { d.turnQuiet = -1; }),
            {QStringLiteral("the quiet after a turn is -1 s")}},
        {"a rest in the past", drive([](DriveState& d) { d.restIn = -0.2; }),
            {QStringLiteral("the time to rest is -0.2 s")}},
        {"a turn of negative length", drive([](DriveState& d) {
             d.turn = DriveState::Turn{Facing::left, 0.1, -0.3};
         }),
            {QStringLiteral("the turn's length is -0.3 s")}},
        {"a flight spent before it began", jump([](JumpState& j) {
             j.flight = JumpState::Flight{0.5, -0.1};
         }),
            {QStringLiteral("the flight's time spent is -0.1 s")}},
        {"a crouch of negative length", jump([](JumpState& j) {
             j.gather = JumpState::Gather{{}, -0.4, std::nullopt};
         }),
            {QStringLiteral("the jump's crouch is -0.4 s")}},
        {"placed for less than nothing", perch.validate(),
            {QStringLiteral("the time a put-down cat stays placed is -0.25 s")}},
        {"a chase that wanted to turn back for less than nothing", chase.validate(),
            {QStringLiteral("the time a chase wanted to turn back is -1 s")}},
        {"a hop streak below zero", hop.validate(),
            {QStringLiteral("the hop's time in its stage is -0.5 s"), QStringLiteral("the hop streak is -2")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.said, c.expected) << c.label;
    EXPECT_TRUE(DriveState{}.validate().isEmpty());
    EXPECT_TRUE(JumpState{}.validate().isEmpty());
    EXPECT_TRUE(PerchState{}.validate().isEmpty());
    EXPECT_TRUE(ChaseState{}.validate().isEmpty());
    EXPECT_TRUE(HopState{}.validate().isEmpty());
}

} // namespace
} // namespace nemi

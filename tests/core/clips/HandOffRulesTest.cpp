#include "core/clips/ContactHold.h"
#include "core/clips/HandOffPolicy.h"
#include "core/clips/IdleRotation.h"
#include "core/clips/MotionPlanner.h"
#include "core/clips/RequestClass.h"
#include "core/clips/RestWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace nemi {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(HandOffPolicy, FinishRateIsASmoothstepOverTheRamp)
{
    const HandOffPolicy policy{3.0, 0.25};
    EXPECT_DOUBLE_EQ(policy.finishRate(0), 1);
    EXPECT_DOUBLE_EQ(policy.finishRate(0.125), 2);
    EXPECT_DOUBLE_EQ(policy.finishRate(1), 3);
    EXPECT_DOUBLE_EQ(policy.finishRate(-1), 1);
    EXPECT_DOUBLE_EQ(policy.finishRate(std::nan("")), 1);
    EXPECT_DOUBLE_EQ((HandOffPolicy{1.0, 0.25}).finishRate(5), 1);
    EXPECT_DOUBLE_EQ((HandOffPolicy{3.0, 0}).finishRate(0.0005), 2);
}

TEST(HandOffPolicy, SecondsToPlayFollowsTheRisingRate)
{
    const HandOffPolicy policy{3.0, 0.25};
    EXPECT_EQ(policy.secondsToPlay(0, 1), 0);
    EXPECT_NEAR(policy.secondsToPlay(1, 10), 1.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ((HandOffPolicy{1.0, 0.25}).secondsToPlay(2, 0), 2);

    // 0.1 s of clip from a standing start ends inside the ramp; playing the
    // answer back at the instantaneous rate must give that 0.1 s.
    const double wall = policy.secondsToPlay(0.1, 0);
    EXPECT_LT(wall, 0.1);
    EXPECT_GT(wall, 0.1 / 3);
    double played = 0;
    const int steps = 100000;
    for (int i = 0; i < steps; ++i) {
        played += policy.finishRate((i + 0.5) * wall / steps) * wall / steps;
    }
    EXPECT_NEAR(played, 0.1, 1e-6);
}

TEST(ContactHold, StretchesUpToTheCapThenReturns)
{
    ContactHold hold{10, 14, 24, 0.5};
    const double dt = 1.0 / 24;
    std::vector<double> depths;
    for (int i = 0; i < 12 && !hold.isDone; ++i) {
        hold.advance(dt, true);
        depths.push_back(hold.depth);
    }
    const std::vector<double> expected{1, 2, 3, 4, 3, 2, 1, 0};
    ASSERT_EQ(depths.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(depths[i], expected[i], 1e-9) << i;
    }
    EXPECT_TRUE(hold.isDone);
    const ContactHold done = hold;
    hold.advance(dt, true);
    EXPECT_EQ(hold, done);

    ContactHold released{10, 14, 24, 0.5};
    released.advance(dt, true);
    released.advance(dt, false);
    EXPECT_TRUE(released.returning);
    EXPECT_NEAR(released.depth, 0, 1e-9);
    EXPECT_TRUE(released.isDone);

    ContactHold still{10, 14, 24, 0.5};
    still.advance(0, true);
    EXPECT_EQ(still, (ContactHold{10, 14, 24, 0.5}));

    // A hold range spanning the whole integer range must not overflow.
    ContactHold wide{kMin, kMax, 24, 0.5};
    wide.advance(dt, true);
    EXPECT_NEAR(wide.depth, 1, 1e-9);
}

TEST(RestWindows, NormalisesRanges)
{
    const RestWindows windows({{5, 8}, {0, 2}, {3, 3}, {7, 20}, {30, 40}}, 12);
    EXPECT_EQ(windows.ranges(), (std::vector<FrameRange>{{0, 3}, {5, 11}}));
    EXPECT_TRUE(RestWindows({{0, 5}}, 0).ranges().empty());
    EXPECT_EQ(RestWindows({{-5, 2}}, -3).frameCount(), 0);
    EXPECT_EQ(RestWindows::fromFrames({9, 4, 5, 6}, 12).ranges(), (std::vector<FrameRange>{{4, 6}, {9, 9}}));
}

TEST(RestWindows, ManifestListsMustBeOrderedPairs)
{
    using Rest = std::vector<std::vector<std::int64_t>>;
    EXPECT_FALSE(RestWindows::fromManifest(Rest{{3, 1}}, 10).has_value());
    EXPECT_FALSE(RestWindows::fromManifest(Rest{{2}}, 10).has_value());
    EXPECT_FALSE(RestWindows::fromManifest(Rest{{0, 1}, {1, 2, 3}}, 10).has_value());
    EXPECT_FALSE(RestWindows::fromManifest(Rest{}, 10).has_value());
    EXPECT_FALSE(RestWindows::fromManifest(std::nullopt, 10).has_value());
    const auto huge = RestWindows::fromManifest(Rest{{kMin, 2}, {5, kMax}}, kMax);
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->ranges(), (std::vector<FrameRange>{{0, 2}, {5, kMax - 1}}));
}

TEST(RestWindows, ReachingAndCountingFrames)
{
    const RestWindows windows({{0, 1}, {10, 12}}, 24);
    EXPECT_EQ(windows.withoutLead().ranges(), (std::vector<FrameRange>{{10, 12}}));
    EXPECT_EQ(windows.narrowed(3).ranges(), (std::vector<FrameRange>{{0, 1}}));
    EXPECT_EQ(windows.framesUntil(5, false), 5);
    EXPECT_EQ(windows.framesUntil(11, false), 0);
    EXPECT_EQ(windows.framesUntil(20, true), 4);
    EXPECT_EQ(windows.framesUntil(20, false), 4);
    EXPECT_EQ(windows.withoutLead().framesUntil(20, true), 14);
    EXPECT_TRUE(windows.reached(20, 3));
    EXPECT_TRUE(windows.reached(5, 11));
    EXPECT_TRUE(windows.reached(8, 10));
    EXPECT_FALSE(windows.reached(2, 9));
    EXPECT_FALSE(RestWindows().reached(0, 5));

    const RestWindows huge({{5, kMax}}, kMax);
    EXPECT_EQ(huge.framesUntil(kMin, false), kMax);
    EXPECT_EQ(RestWindows({{kMax - 2, kMax}}, kMax).framesUntil(kMin, true), kMax);
    EXPECT_EQ(RestWindows({}, kMax).framesUntil(kMin, true), kMax);
}

TEST(RequestVerdict, InterruptsPreemptAndLesserRequestsWait)
{
    EXPECT_EQ(requestVerdictOf(RequestClass::respond, RequestClass::commit), RequestVerdict::hold);
    EXPECT_EQ(requestVerdictOf(RequestClass::commit, RequestClass::respond), RequestVerdict::replace);
    EXPECT_EQ(requestVerdictOf(RequestClass::calm, RequestClass::calm), RequestVerdict::replace);
    EXPECT_EQ(requestVerdictOf(RequestClass::calm, std::nullopt), RequestVerdict::replace);
    EXPECT_EQ(requestVerdictOf(RequestClass::interrupt, std::nullopt), RequestVerdict::preempt);
    EXPECT_EQ(requestVerdictOf(RequestClass::interrupt, RequestClass::interrupt), RequestVerdict::preempt);
    EXPECT_EQ(requestClassFromRaw(2), RequestClass::commit);
    EXPECT_FALSE(requestClassFromRaw(4).has_value());
    EXPECT_FALSE(requestClassFromRaw(-1).has_value());
}

TEST(MotionPlanner, SaysWhatOfAPlanDoesNotBelongTogether)
{
    using Planner = MotionPlanner<int, QString>;
    Planner whole;
    EXPECT_TRUE(whole.validate().isEmpty());
    whole.replace({1, 2}, QStringLiteral("sit"), RequestClass::respond, 5.0);
    whole.hold(QStringLiteral("loaf"), RequestClass::calm);
    EXPECT_TRUE(whole.validate().isEmpty());

    struct Case {
        const char* label;
        std::function<void(Planner&)> breaks;
        QStringList said;
    };
    const Case cases[] = {
        {"steps without a goal", [](Planner& p) { p.goal.reset(); }, {QStringLiteral("2 steps planned, but no goal")}},
        {"steps without a class", [](Planner& p) { p.requestClass.reset(); },
            {QStringLiteral("2 steps planned, but no request class")}},
        {"a goal and class left behind", [](Planner& p) { p.steps.clear(); },
            {QStringLiteral("0 steps planned, yet a goal"), QStringLiteral("0 steps planned, yet a request class"),
                QStringLiteral("0 steps planned, yet a waiting time")}},
        {"waiting since no time", [](Planner& p) { p.waitingSince = std::nan(""); },
            {QStringLiteral("the plan waits since nan")}},
    };
    for (const Case& c : cases) {
        Planner broken = whole;
        c.breaks(broken);
        EXPECT_EQ(broken.validate(), c.said) << c.label;
    }
}

TEST(MotionPlanner, KeepsGoalAndClassWhileStepsRemain)
{
    MotionPlanner<int, QString> planner;
    EXPECT_FALSE(planner.popFirst().has_value());
    planner.replace({1, 2}, QStringLiteral("sit"), RequestClass::respond, 5.0);
    EXPECT_EQ(planner.waitingSince, 5.0);
    planner.hold(QStringLiteral("loaf"), RequestClass::calm);
    // Swapping one plan for another keeps its waiting time; the held request goes.
    planner.replace({3, 4}, QStringLiteral("stand"), RequestClass::commit, 9.0);
    EXPECT_EQ(planner.waitingSince, 5.0);
    EXPECT_FALSE(planner.held.has_value());
    EXPECT_EQ(planner.goal, QStringLiteral("stand"));

    planner.hold(QStringLiteral("loaf"), RequestClass::calm);
    EXPECT_EQ(planner.popFirst(), 3);
    EXPECT_EQ(planner.requestClass, RequestClass::commit);
    EXPECT_EQ(planner.popFirst(), 4);
    EXPECT_FALSE(planner.goal.has_value());
    EXPECT_FALSE(planner.requestClass.has_value());
    EXPECT_FALSE(planner.waitingSince.has_value());
    EXPECT_EQ(planner.held, (MotionPlanner<int, QString>::Held{QStringLiteral("loaf"), RequestClass::calm}));

    planner.replace({}, QStringLiteral("sit"), RequestClass::calm, 12.0);
    EXPECT_FALSE(planner.goal.has_value());
    EXPECT_FALSE(planner.waitingSince.has_value());

    planner.replace({7}, QStringLiteral("sit"), RequestClass::calm, 12.0);
    planner.hold(QStringLiteral("loaf"), RequestClass::calm);
    planner.preempt();
    EXPECT_EQ(planner, (MotionPlanner<int, QString>{}));
}

TEST(IdleRotation, WeightedPickAvoidsRepeatingALesserVariant)
{
    using Entry = IdleRotation::Entry;
    const auto never = [](const QString&) { return std::optional<double>(); };
    const auto a = QStringLiteral("a");
    const auto b = QStringLiteral("b");
    const std::vector<Entry> even{{a, 1, 0}, {b, 1, 0}};
    EXPECT_EQ(IdleRotation::next(even, std::nullopt, 0, 0.2, never), a);
    EXPECT_EQ(IdleRotation::next(even, a, 0, 0.2, never), a);
    EXPECT_EQ(IdleRotation::next(even, a, 1, 0.2, never), b);
    EXPECT_EQ(IdleRotation::next(even, b, 1, 0.7, never), a);
    EXPECT_EQ(IdleRotation::next(even, std::nullopt, 0, 1.5, never), b);
    EXPECT_EQ(IdleRotation::next(even, std::nullopt, 0, -3, never), a);

    const std::vector<Entry> heavy{{a, 3, 0}, {b, 1, 0}};
    EXPECT_EQ(IdleRotation::next(heavy, a, 4, 0.1, never), a);

    EXPECT_FALSE(IdleRotation::next({{a, 0, 0}, {b, -1, 0}}, std::nullopt, 0, 0.5, never).has_value());
    const std::map<QString, double> started{{a, 10}, {b, 20}};
    const auto since = [&](const QString& name) { return std::optional<double>(started.at(name)); };
    EXPECT_FALSE(IdleRotation::next({{a, 1, 25}, {b, 1, 25}}, std::nullopt, 0, 0.5, since).has_value());
    EXPECT_EQ(IdleRotation::next({{a, 1, 25}, {b, 1, 15}}, std::nullopt, 0, 0.1, since), b);
    EXPECT_EQ(IdleRotation::gaps().front(), (std::pair<QString, double>{QStringLiteral("yawn"), 180}));
}

// Leaving entries out of the draw (clips that failed) draws as among the
// others alone, the step past a repeated variant included: it wraps round
// past the entries left out and those still waiting out their gap.
TEST(IdleRotation, ADrawThatSkipsEntriesDrawsAsAmongTheRest)
{
    using Entry = IdleRotation::Entry;
    const auto a = QStringLiteral("a");
    const auto b = QStringLiteral("b");
    const auto c = QStringLiteral("c");
    const auto d = QStringLiteral("d");
    const std::vector<Entry> all{{a, 1, 0}, {b, 2, 0}, {c, 1, 30}, {d, 1, 0}, {b, 1, 0}};
    const std::vector<Entry> rest{{a, 1, 0}, {c, 1, 30}, {d, 1, 0}};
    const auto since = [&](const QString& name) { return name == c ? std::optional<double>(10) : std::nullopt; };
    const auto skips = [](std::size_t i) { return i == 1 || i == 4; };
    for (const double roll : {0.0, 0.3, 0.5, 0.6, 0.99}) {
        for (const std::optional<QString>& previous : {std::optional<QString>(), std::optional(a), std::optional(d)}) {
            for (const int repeats : {0, 1}) {
                const auto picked = IdleRotation::pick(all, previous, repeats, roll, since, skips);
                ASSERT_TRUE(picked.has_value());
                EXPECT_FALSE(skips(*picked));
                EXPECT_EQ(std::optional(all[*picked].name), IdleRotation::next(rest, previous, repeats, roll, since))
                    << "roll " << roll << ", after " << previous.value_or(QStringLiteral("-")).toStdString()
                    << ", repeats " << repeats;
            }
        }
    }
    EXPECT_FALSE(IdleRotation::pick(all, std::nullopt, 0, 0.5, since, [](std::size_t) { return true; }).has_value());
}

} // namespace
} // namespace nemi

#include "core/pet/Mood.h"
#include "core/pet/PersonalityState.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(Mood, ConstructionClampsEachValue)
{
    EXPECT_EQ(Mood(-0.5, 1.5, 0.4), Mood(0, 1, 0.4));
    EXPECT_EQ(Mood::clamp01(0.25), 0.25);
    EXPECT_EQ(Mood::clamp01(-1e-12), 0);
}

TEST(Mood, TickFollowsSleepMovementAndInteraction)
{
    const struct {
        const char* name;
        bool moving;
        bool sleeping;
        bool interacted;
        double dt;
        Mood before;
        Mood after;
    } cases[] = {
        {"sleep restores", false, true, false, 10, {0.2, 0.5, 1}, {0.6, 0.3, 1}},
        {"sleep wins over moving", true, true, false, 1, {0.2, 0.5, 1}, {0.24, 0.48, 1}},
        {"moving spends", true, false, false, 10, {0.5, 0.5, 1}, {0.35, 0.3, 1}},
        {"resting recovers slowly", false, false, false, 10, {0.5, 0.5, 1}, {0.55, 0.3, 1}},
        {"interaction is a flat step", false, false, true, 1.0 / 120, {0.5, 0.8, 0.4}, {0.5 + 0.005 / 120, 1, 0.4}},
        {"clamped at zero", true, false, false, 100, {0.1, 0.1, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Mood mood = c.before;
        mood.tick(c.dt, c.moving, c.sleeping, c.interacted);
        EXPECT_NEAR(mood.energy, c.after.energy, 1e-12) << c.name;
        EXPECT_NEAR(mood.attention, c.after.attention, 1e-12) << c.name;
        EXPECT_EQ(mood.fullness, c.after.fullness) << c.name;
    }
}

TEST(PersonalityState, RawValuesAreTheCaseNames)
{
    EXPECT_EQ(allCases<PersonalityState>.size(), 17u);
    for (const PersonalityState state : allCases<PersonalityState>)
        EXPECT_EQ(fromRaw<PersonalityState>(rawValue(state)), state);
    EXPECT_EQ(rawValue(PersonalityState::lookAtCursor), QStringLiteral("lookAtCursor"));
    EXPECT_FALSE(fromRaw<PersonalityState>(QStringLiteral("look_at_cursor")).has_value());
    EXPECT_EQ(animation(PersonalityState::lookAtCursor), AnimationName::lookAtCursor);
    EXPECT_EQ(animation(PersonalityState::jumpLand), AnimationName::jumpLand);
}

TEST(PersonalityState, OnlyWalkingRunningAndChasingMove)
{
    for (const PersonalityState state : allCases<PersonalityState>) {
        const bool moves = state == PersonalityState::walk || state == PersonalityState::run
            || state == PersonalityState::chaseCursor;
        EXPECT_EQ(isLocomotion(state), moves) << rawValue(state).toStdString();
        EXPECT_EQ(usesRunSpeed(state), moves && state != PersonalityState::walk)
            << rawValue(state).toStdString();
    }
}

} // namespace
} // namespace nemi

#include "overlay/ShownAnimation.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using A = AnimationName;

TEST(ShownAnimation, ARequestShowsForItsTimeAndLongerOnlyWhileAOneShotPlays)
{
    // The request is a celebration until t = 10; the presence would show idle.
    struct Case {
        const char* what;
        ShownAnimation::Inputs in;
        A shown;
        bool requested;
    };
    const Case cases[] = {
        {"before its time", {.now = 9}, A::celebrate, true},
        {"after its time", {.now = 10.5}, A::idle, false},
        {"after its time, a one-shot plays", {.now = 17.9, .oneShotPlaying = true}, A::celebrate, true},
        {"past the grace", {.now = 18, .oneShotPlaying = true}, A::idle, false},
        {"held", {.phase = PetPhase::dragged, .now = 9}, A::idle, false},
        {"falling", {.phase = PetPhase::falling, .now = 9, .presenceShows = A::falling}, A::falling, false},
    };
    for (const Case& c : cases) {
        ShownAnimation shown;
        shown.request(A::celebrate, 10);
        const ShownAnimation::Choice choice = shown.choose(c.in);
        EXPECT_EQ(choice.animation, c.shown) << c.what;
        EXPECT_EQ(choice.requested, c.requested) << c.what;
    }

    ShownAnimation none;
    EXPECT_EQ(none.choose({.now = 0, .presenceShows = A::walk}).animation, A::walk) << "nothing asked for";
}

TEST(ShownAnimation, AHopShowsAsIdleAndACatFadingOutKeepsWhatItShowed)
{
    ShownAnimation shown;
    EXPECT_EQ(shown.choose({.presenceShows = A::hop}).animation, A::idle);
    EXPECT_EQ(shown.choose({.presenceShows = A::falling, .fadingOut = true}).animation, A::idle)
        << "the last one shown";
    EXPECT_EQ(shown.choose({.presenceShows = A::walk}).animation, A::walk);

    ShownAnimation fresh;
    EXPECT_EQ(fresh.choose({.presenceShows = A::walk, .fadingOut = true}).animation, A::walk)
        << "nothing shown before";
}

} // namespace
} // namespace nemi

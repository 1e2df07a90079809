#include "overlay/ShownAnimation.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ShownAnimation, ARequestShowsForItsTimeAndLongerOnlyWhileAOneShotPlays)
{
    // The request is a celebration until t = 10; the presence would show idle.
    struct Case {
        const char* what;
        ShownAnimation::Inputs in;
        AnimationName shown;
        bool requested;
    };
    const Case cases[] = {
        {"before its time", {.now = 9}, AnimationName::celebrate, true},
        {"after its time", {.now = 10.5}, AnimationName::idle, false},
        {"after its time, a one-shot plays", {.now = 17.9, .oneShotPlaying = true}, AnimationName::celebrate, true},
        {"past the grace", {.now = 18, .oneShotPlaying = true}, AnimationName::idle, false},
        {"held", {.phase = PetPhase::dragged, .now = 9}, AnimationName::idle, false},
        {"falling", {.phase = PetPhase::falling, .now = 9, .presenceShows = AnimationName::falling},
            AnimationName::falling, false},
    };
    for (const Case& c : cases) {
        ShownAnimation shown;
        shown.request(AnimationName::celebrate, 10);
        const ShownAnimation::Choice choice = shown.choose(c.in);
        EXPECT_EQ(choice.animation, c.shown) << c.what;
        EXPECT_EQ(choice.requested, c.requested) << c.what;
    }

    ShownAnimation none;
    EXPECT_EQ(none.choose({.now = 0, .presenceShows = AnimationName::walk}).animation, AnimationName::walk)
        << "nothing asked for";
}

TEST(ShownAnimation, AHopShowsAsIdleAndACatFadingOutKeepsWhatItShowed)
{
    ShownAnimation shown;
    EXPECT_EQ(shown.choose({.presenceShows = AnimationName::hop}).animation, AnimationName::idle);
    EXPECT_EQ(shown.choose({.presenceShows = AnimationName::falling, .fadingOut = true}).animation, AnimationName::idle)
        << "the last one shown";
    EXPECT_EQ(shown.choose({.presenceShows = AnimationName::walk}).animation, AnimationName::walk);

    ShownAnimation fresh;
    EXPECT_EQ(fresh.choose({.presenceShows = AnimationName::walk, .fadingOut = true}).animation, AnimationName::walk)
        << "nothing shown before";
}

} // namespace
} // namespace nemi

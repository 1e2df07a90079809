#include "core/onboarding/OnboardingProgress.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Step = OnboardingStep;
using Leading = OnboardingFooter::Leading;

TEST(OnboardingProgress, OffersTheSignInStepSecondOnlyWhenAsked)
{
    EXPECT_EQ(OnboardingProgress(false).steps(),
        (std::vector<Step>{Step::hi, Step::meetCat, Step::talk, Step::permissions, Step::done}));
    EXPECT_EQ(OnboardingProgress(true).steps(),
        (std::vector<Step>{Step::hi, Step::signIn, Step::meetCat, Step::talk, Step::permissions, Step::done}));
    EXPECT_EQ(OnboardingProgress(true).index(), 0);
    EXPECT_EQ(OnboardingProgress(false).positionLabel(), QStringLiteral("Step 1 of 5: Hi"));
}

TEST(OnboardingProgress, MovesOneStepAtATimeAndStopsAtBothEnds)
{
    OnboardingProgress progress(true);
    const OnboardingProgress first = progress;
    progress.back();
    EXPECT_EQ(progress, first) << "back on the first step";

    QStringList labels;
    for (int i = 0; i < 5; ++i) {
        progress.forward();
        labels.append(progress.positionLabel());
    }
    EXPECT_EQ(labels,
        (QStringList{QStringLiteral("Step 2 of 6: Sign in"), QStringLiteral("Step 3 of 6: Meet your cat"),
            QStringLiteral("Step 4 of 6: How to talk to me"), QStringLiteral("Step 5 of 6: Let me help more"),
            QStringLiteral("Step 6 of 6: All set")}));
    EXPECT_TRUE(progress.isLast());
    const OnboardingProgress last = progress;
    progress.forward();
    EXPECT_EQ(progress, last) << "forward on the last step";

    progress.back();
    EXPECT_EQ(progress.current(), Step::permissions);
    EXPECT_NE(progress, last) << "the same steps at another index";
    EXPECT_NE(OnboardingProgress(true), OnboardingProgress(false));
}

TEST(OnboardingStep, IsMadeOnlyFromTheRawValuesOfItsCases)
{
    const struct {
        int raw;
        std::optional<Step> step;
    } cases[] = {
        {0, Step::hi},
        {1, Step::signIn},
        {5, Step::done},
        {6, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(onboardingStep(c.raw), c.step) << c.raw;
    }
}

// Walks to the step, for the footer it shows.
OnboardingProgress at(bool offeringSignIn, Step step)
{
    OnboardingProgress progress(offeringSignIn);
    while (progress.current() != step) {
        progress.forward();
    }
    return progress;
}

TEST(OnboardingFooter, OffersOnEachStepItsButtonsAndEscape)
{
    const struct {
        const char* name;
        OnboardingProgress progress;
        OnboardingFooter footer;
    } cases[] = {
        {"hi: no way back", at(true, Step::hi), {Leading::skip, false, QStringLiteral("Meet your cat"), false, false}},
        {"sign-in: back shown, Escape and the primary not", at(true, Step::signIn),
            {Leading::lookAround, true, std::nullopt, false, false}},
        {"meet, second of five", at(false, Step::meetCat), {Leading::skip, true, QStringLiteral("Next"), false, true}},
        {"talk", at(true, Step::talk), {Leading::skip, true, QStringLiteral("Next"), false, true}},
        {"permissions", at(true, Step::permissions), {Leading::skip, true, QStringLiteral("Got it"), false, true}},
        {"done: no skip; the primary finishes", at(false, Step::done),
            {Leading::none, true, QStringLiteral("Say hi to Miso"), true, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnboardingFooter::of(c.progress, QStringLiteral("Miso")), c.footer) << c.name;
    }
}

} // namespace
} // namespace nemi

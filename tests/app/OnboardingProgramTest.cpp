// The first-run card as a person goes through it in the running program,
// with no window manager and on openbox: signing in on the card's own step
// moves it on to the cat, and no painting goes wrong on the way (the
// fixture fails a case on any warning Qt's painting gives).

#include "app/LiveApp.h"
#include "core/onboarding/OnboardingProgress.h"
#include "ui/account/SignInView.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeView.h"
#include "ui/onboarding/OnboardingFlow.h"
#include "ui/onboarding/StepArea.h"
#include "ui/onboarding/StepViews.h"

#include "support/overlay/X11Probe.h"
#include "support/program/ProgramTest.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace nemi {
namespace {

// The cases on either desktop.
template <typename Desktop>
class OnboardingCases : public Desktop {
protected:
    // A click in the middle of the button, through the X server, as a
    // person's hand makes it.
    void clickOn(QWidget& button)
    {
        test::X11Probe::click(this->display(), button.mapToGlobal(button.rect().center()));
    }

    // Goes on from the greeting of a first start, signed out, to the sign-in
    // step, types an address and a password into the card's own form as a
    // person does and clicks Sign in; the keyring asks the person before it
    // keeps the token, as a new one does, and once answered the card moves on
    // to meet the cat.
    void signInOnTheCard(LiveApp& app)
    {
        HomeWindow* window = this->exposedHomeWindow(app);
        ASSERT_NE(window, nullptr) << "no home window at the first start";
        auto* flow = window->findChild<OnboardingFlow*>();
        ASSERT_NE(flow, nullptr);
        ASSERT_EQ(flow->progress().current(), OnboardingStep::hi);
        clickOn(flow->primaryButton());
        ASSERT_TRUE(this->processEventsUntil([&] { return flow->progress().current() == OnboardingStep::signIn; }));
        ASSERT_TRUE(this->processEventsUntil([&] { return !flow->stepArea().isMoving(); }));
        auto* step = qobject_cast<SignInStep*>(flow->stepArea().step());
        ASSERT_NE(step, nullptr);
        SignInView& form = step->form();
        QWidget* email = form.emailField().editor();
        ASSERT_TRUE(this->processEventsUntil([&] { return email->hasFocus(); })) << "the address field has the keyboard";
        QTest::keyClicks(email, QStringLiteral("mia@example.test"));
        QTest::keyClick(email, Qt::Key_Return);
        QWidget* password = form.passwordField().editor();
        ASSERT_TRUE(this->processEventsUntil([&] { return password->hasFocus(); }));
        QTest::keyClicks(password, this->password());
        this->tokenStore.holdsSaves = true;
        clickOn(form.primaryButton());
        ASSERT_TRUE(this->processEventsUntil([&] { return form.showsKeyringWait(); }, 20000));
        this->tokenStore.answerHeldSave();

        ASSERT_TRUE(this->processEventsUntil(
            [&] { return app.model().signedIn() && flow->progress().current() == OnboardingStep::meetCat; }, 20000))
            << "the card did not move on";
        // Every motion of the move over, and what it left painted.
        ASSERT_TRUE(this->processEventsUntil([&] { return !flow->stepArea().isMoving(); }));
        this->processEventsUntil([] { return false; }, 500);
        EXPECT_NE(qobject_cast<MeetCatStep*>(flow->stepArea().step()), nullptr);
    }
};

class OnboardingProgramTest : public OnboardingCases<test::ProgramTest> {};
class OnboardingOnOpenboxProgramTest : public OnboardingCases<test::OpenboxProgramTest> {};

TEST_F(OnboardingProgramTest, SigningInOnTheCardsOwnStepMovesItOnToTheCatWithNothingPaintedAmiss)
{
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    const std::unique_ptr<LiveApp> app = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    signInOnTheCard(*app);
}

TEST_F(OnboardingOnOpenboxProgramTest, SigningInOnTheCardsOwnStepMovesItOnToTheCatWithNothingPaintedAmiss)
{
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    const std::unique_ptr<LiveApp> app = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    signInOnTheCard(*app);
}

// The fixture's own check: a warning of Qt's painting fails the case, once,
// naming it; a warning of another kind does not.
TEST_F(OnboardingProgramTest, AWarningOfQtsPaintingFailsTheCase)
{
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter first(&picture);
        QPainter second(&picture);
    }
    qWarning("Some other part of Qt has a word to say.");
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        expectNothingPaintedAmiss();
        // Each warning fails a case once.
        expectNothingPaintedAmiss();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_THAT(failures.GetTestPartResult(0).message(),
        ::testing::HasSubstr("QPainter::begin: A paint device can only be painted by one painter at a time."));
}

} // namespace
} // namespace nemi

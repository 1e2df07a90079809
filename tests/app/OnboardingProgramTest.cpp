// The first-run card as a person goes through it in the running program,
// with no window manager and on openbox: signing in on the card's own step
// moves it on to the cat, and no painting goes wrong on the way (the
// fixture fails a case on any warning Qt's painting gives), whether the
// keyring keeps the token as soon as the case says or first asks, in a window
// of its own, for the password of a new keyring, as on a desktop where
// nothing unlocked one at sign-in.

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
#include "support/platform/PrivateKeyring.h"
#include "support/program/KeyringPrompt.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

namespace nemi {
namespace {

// The cases on either desktop.
template <typename Desktop>
class OnboardingCases : public Desktop {
protected:
    // How the token is kept: by the case's own store, which holds the save
    // until the case answers it, or by the desktop's gnome-keyring on the
    // case's bus, which has no keyring yet.
    enum class Keyring { heldByTheCase, firstTime };

    // The bus starts the installed gnome-keyring when the program asks for
    // it, for the cases that keep the token there.
    test::PrivateSessionBus::Services busServices() const override
    {
        const std::string_view name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return name.find("NewKeyring") != std::string_view::npos ? test::PrivateSessionBus::Services::installed
                                                                 : test::PrivateSessionBus::Services::none;
    }

    // The program launched next keeps its token in the desktop's keyring,
    // whose prompts show on this display.
    void keepTheTokenInANewKeyring()
    {
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.freedesktop.secrets.service")))
            << "gnome-keyring is not installed (scripts/bootstrap installs it)";
        const Result<void> prompts = test::PrivateKeyring::promptOn(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), this->session().displayName());
        ASSERT_TRUE(prompts.has_value()) << prompts.error().message.toStdString();
        this->tokensInKeyring = true;
    }

    // A screenshot's name, which says on which desktop it was taken.
    static QString screenshotName(const QString& what)
    {
        const bool openbox = std::is_base_of_v<test::OpenboxProgramTest, Desktop>;
        return QStringLiteral("program-onboarding-") + (openbox ? QStringLiteral("openbox-") : QString()) + what;
    }

    // A click in the middle of the button, through the X server, as a
    // person's hand makes it.
    void clickOn(QWidget& button)
    {
        test::X11Probe::click(this->display(), button.mapToGlobal(button.rect().center()));
    }

    // Goes on from the greeting of a first start, signed out, to the sign-in
    // step, types an address and a password into the card's own form as a
    // person does and clicks Sign in; the keyring asks the person before it
    // keeps the token, as a new one does, while the form says it waits, and
    // once answered the card moves on to meet the cat.
    void signInOnTheCard(LiveApp& app, Keyring keyring)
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
        this->tokenStore.holdsSaves = keyring == Keyring::heldByTheCase;
        clickOn(form.primaryButton());
        if (keyring == Keyring::firstTime) {
            // Its window comes over the card and takes the keyboard; the
            // person reads it, and the form's notice, then answers it.
            Display* display = this->display();
            ASSERT_TRUE(this->processEventsUntil(
                [&] { return test::KeyringPrompt::window(display) != 0; }, test::bounds::keyringAnswered))
                << "the keyring never asked";
            ASSERT_TRUE(this->processEventsUntil([&] { return test::KeyringPrompt::keyboardIsHeld(display); }));
            ASSERT_TRUE(
                this->processEventsUntil([&] { return form.showsKeyringWait(); }, test::bounds::keyringAnswered));
            this->processEventsUntil([] { return false; }, 1000);
            this->keepInBothSchemes(app, screenshotName(QStringLiteral("keyring-asks")));
            test::KeyringPrompt::chooseNewPassword(display, QStringLiteral("new keyring password"));
        } else {
            ASSERT_TRUE(
                this->processEventsUntil([&] { return form.showsKeyringWait(); }, test::bounds::keyringAnswered));
            this->tokenStore.answerHeldSave();
        }

        ASSERT_TRUE(this->processEventsUntil(
            [&] { return app.model().signedIn() && flow->progress().current() == OnboardingStep::meetCat; },
            test::bounds::signInEnded))
            << "the card did not move on";
        // Every motion of the move over, and what it left painted.
        ASSERT_TRUE(this->processEventsUntil([&] { return !flow->stepArea().isMoving(); }));
        this->processEventsUntil([] { return false; }, 500);
        EXPECT_NE(qobject_cast<MeetCatStep*>(flow->stepArea().step()), nullptr);
        if (keyring == Keyring::firstTime) {
            this->keepInBothSchemes(app, screenshotName(QStringLiteral("keyring-answered")));
        }
    }
};

class OnboardingProgramTest : public OnboardingCases<test::ProgramTest> {};
class OnboardingOnOpenboxProgramTest : public OnboardingCases<test::OpenboxProgramTest> {};

TEST_F(OnboardingProgramTest, SigningInOnTheCardsOwnStepMovesItOnToTheCatWithNothingPaintedAmiss)
{
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    const std::unique_ptr<LiveApp> app = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    signInOnTheCard(*app, Keyring::heldByTheCase);
}

TEST_F(OnboardingOnOpenboxProgramTest, SigningInOnTheCardsOwnStepMovesItOnToTheCatWithNothingPaintedAmiss)
{
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    const std::unique_ptr<LiveApp> app = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    signInOnTheCard(*app, Keyring::heldByTheCase);
}

TEST_F(OnboardingProgramTest, SigningInWhileANewKeyringAsksForItsPasswordMovesTheCardOnWithNothingPaintedAmiss)
{
    ASSERT_NO_FATAL_FAILURE(keepTheTokenInANewKeyring());
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    const std::unique_ptr<LiveApp> app = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    signInOnTheCard(*app, Keyring::firstTime);
}

TEST_F(OnboardingOnOpenboxProgramTest, SigningInWhileANewKeyringAsksForItsPasswordMovesTheCardOnWithNothingPaintedAmiss)
{
    ASSERT_NO_FATAL_FAILURE(keepTheTokenInANewKeyring());
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    const std::unique_ptr<LiveApp> app = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    signInOnTheCard(*app, Keyring::firstTime);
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

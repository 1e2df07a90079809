// Signing in as a person does, from the program's sign-in sheet against
// nemi-standin's service, with the session token kept where the program
// keeps it: in the desktop's keyring on the test's own session bus. A real
// gnome-keyring keeps it across a restart of the program; with no keyring,
// and with the keyring's own prompt dismissed, the sign-in fails with its
// sentence and nobody is signed in.

#include "app/LiveApp.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInView.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeWindowController.h"

#include "support/platform/PrivateKeyring.h"
#include "support/program/KeyringPrompt.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace nemi {
namespace {

const QString email = QStringLiteral("mia@example.test");

class SignInProgramTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        tokensInKeyring = true;
        ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Hello.\n")));
    }

    // The desktop's keyring the bus starts when asked, whose prompts show on
    // this display, for the case that dismisses one.
    test::PrivateSessionBus::Services busServices() const override
    {
        const std::string_view name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return name.starts_with("AKeyringWhosePrompt") ? test::PrivateSessionBus::Services::installed
                                                       : test::PrivateSessionBus::Services::none;
    }

    static QString busAddress() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }

    // The sign-in sheet as the tray's "Sign in" opens it, with the form
    // filled in and sent.
    SignInView* signInFromTheSheet(LiveApp& app)
    {
        app.home().showSignIn();
        SignInSheet* sheet = nullptr;
        const bool shown = processEventsUntil([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<SignInSheet*>(window); found && found->isVisible()) {
                    sheet = found;
                }
            }
            return sheet && sheet->windowHandle()->isExposed();
        });
        if (!shown) {
            ADD_FAILURE() << "no sign-in sheet";
            return nullptr;
        }
        SignInView& view = sheet->view();
        QTest::keyClicks(view.emailField().editor(), email);
        QTest::keyClicks(view.passwordField().editor(), password());
        view.primaryButton().click();
        EXPECT_TRUE(view.busy().has_value()) << "the form went";
        return &view;
    }

    // The failure the form ended with, once it ended.
    static std::optional<QString> failureOnceEnded(SignInView& view)
    {
        EXPECT_TRUE(processEventsUntil([&] { return !view.busy(); }, test::bounds::signInEnded))
            << "the sign-in never ended";
        return view.failure();
    }

    std::ptrdiff_t profilesRead() const
    {
        return std::count(said.begin(), said.end(), QStringLiteral("profile of ") + email);
    }
};

TEST_F(SignInProgramTest, ASignInKeptByTheKeyringOutlivesARestartOfTheProgram)
{
    auto keyring = test::PrivateKeyring::startUnlocked(busAddress());
    ASSERT_TRUE(keyring.has_value()) << keyring.error().message.toStdString();
    {
        const std::unique_ptr<LiveApp> launched = launchApp();
        LiveApp& app = *launched;
        ASSERT_FALSE(app.model().signedIn());
        SignInView* view = signInFromTheSheet(app);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(processEventsUntil(
            [&] { return app.model().signedIn() && app.model().email() == email; }, test::bounds::signInEnded))
            << "not signed in; the form says " << view->failure().value_or(QString()).toStdString()
            << "; the stand-in said " << QStringList(said.begin(), said.end()).join(u'|').toStdString();
    }
    // In the keyring, under the program's item.
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
        {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("com.nemi.store.session"),
            QStringLiteral("user"), QStringLiteral("session")});
    ASSERT_TRUE(lookup.waitForFinished(int(test::bounds::keyringAnswered.count())));
    const QByteArray stored = QByteArray::fromBase64(lookup.readAllStandardOutput().trimmed());
    EXPECT_TRUE(stored.startsWith("standin-")) << stored.toStdString();

    // The program started again reads its token from the keyring: the
    // service knows whose it is.
    const std::ptrdiff_t before = profilesRead();
    QProcess nemi;
    nemi.setProgram(QStringLiteral(NEMI_PROGRAM));
    nemi.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    nemi.start();
    ASSERT_TRUE(nemi.waitForStarted());
    EXPECT_TRUE(processEventsUntil([&] { return profilesRead() > before; }, test::bounds::signInEnded))
        << "the restarted program did not sign in; it said " << nemi.readAllStandardError().toStdString();
    nemi.terminate();
    nemi.waitForFinished();
}

TEST_F(SignInProgramTest, WithoutAKeyringASignInFailsSayingSoAndNobodyIsSignedIn)
{
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    SignInView* view = signInFromTheSheet(app);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(failureOnceEnded(*view), ServiceFailure::noKeyring().message);
    EXPECT_TRUE(view->isVisible()) << "the form stays";
    EXPECT_FALSE(app.model().signedIn());
    keepInBothSchemes(app, QStringLiteral("program-sign-in-no-keyring"));
    // The wait is the check: a sign-in kept anyway would come within it.
    EXPECT_FALSE(processEventsUntil([&] { return app.model().signedIn(); }, 1000)) << "nothing signed in meanwhile";
}

// On a desktop where nothing unlocked a keyring at sign-in, the first save
// starts gnome-keyring, which asks the person for a new keyring's password;
// while it asks, the form says Nemi waits for the keyring, and a person who
// dismisses the prompt is told why the sign-in failed.
TEST_F(SignInProgramTest, AKeyringWhosePromptIsDismissedFailsTheSignInAndTheFormSaidItWaited)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.freedesktop.secrets.service")))
        << "gnome-keyring is not installed (scripts/bootstrap installs it)";
    const Result<void> prompts = test::PrivateKeyring::promptOn(busAddress(), session().displayName());
    ASSERT_TRUE(prompts.has_value()) << prompts.error().message.toStdString();
    const std::unique_ptr<LiveApp> launched = launchApp();
    LiveApp& app = *launched;
    SignInView* view = signInFromTheSheet(app);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        processEventsUntil([&] { return test::KeyringPrompt::window(display()) != 0; }, test::bounds::keyringAnswered))
        << "the keyring never asked";
    ASSERT_TRUE(processEventsUntil([&] { return view->showsKeyringWait(); }));
    EXPECT_EQ(view->keyringNotice().text(), SignInView::waitingForKeyringText());
    keepInBothSchemes(app, QStringLiteral("program-sign-in-keyring-waiting"));
    // The wait is the check: the form must not give up while the prompt is up.
    EXPECT_FALSE(processEventsUntil([&] { return !view->busy().has_value(); }, 1000))
        << "still waiting while the prompt is up";

    test::KeyringPrompt::dismiss(display());
    EXPECT_EQ(failureOnceEnded(*view), ServiceFailure::keyringLocked().message);
    EXPECT_FALSE(view->showsKeyringWait());
    EXPECT_FALSE(app.model().signedIn());
    EXPECT_TRUE(processEventsUntil([&] { return test::KeyringPrompt::window(display()) == 0; }));
    keepInBothSchemes(app, QStringLiteral("program-sign-in-keyring-locked"));
}

} // namespace
} // namespace nemi

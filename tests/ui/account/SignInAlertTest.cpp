#include "ui/account/SignInView.h"

#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiPillField.h"

#include "support/account/SignInFixture.h"
#include "support/platform/AccessibilityBus.h"

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

// The application starts on a session bus of its own with the
// accessibility bus, so that alerts are posted at all.
using SignInAlertTest = test::OnAccessibilityBus<test::SignInFixture>;

TEST_F(SignInAlertTest, AFailureWithASentenceIsAnnouncedOnceFromItsNoticeAndACalledOffOneNotAtAll)
{
    test::AlertRecorder alerts;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new SignInView(model(), design.context, {}, &window);
    layout->addWidget(view);
    showActive(window);

    // A Google sign-in called off says nothing.
    view->signInWithGoogle();
    model().account().cancelGoogleSignIn();
    EXPECT_TRUE(alerts.objects().empty());

    QTest::keyClicks(view->emailField().editor(), q("mia@example.test"));
    QTest::keyClicks(view->passwordField().editor(), q("not the password"));
    scriptLogIn(401, R"({"error":"Wrong e-mail or password."})");
    view->submit();
    ASSERT_TRUE(processEventsUntil([&] { return !view->busy(); }));
    EXPECT_EQ(alerts.objects(), std::vector<QObject*>{&view->notice()});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view->notice())->text(QAccessible::Name),
        q("That email and password don't match. Want to try again?"));
}

} // namespace
} // namespace nemi

#include "ui/account/SignInView.h"

#include "ui/account/NemiDisabled.h"
#include "ui/account/PasswordRuleChip.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"

#include "support/account/SignInFixture.h"
#include "support/design/ReturnCounter.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::SignInFixture;

class SignInViewTest : public SignInFixture {
protected:
    // The view in a window of its own, shown and active.
    SignInView& make(SignInView::Options options = {})
    {
        options.onSignedIn = [this] { ++signedInCalls; };
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        view = new SignInView(model(), design.context, std::move(options), window.get());
        layout->addWidget(view);
        window->resize(480, 760);
        showActive(*window);
        return *view;
    }

    void type(NemiPillField& field, const char* text) { QTest::keyClicks(field.editor(), q(text)); }

    // The reason line under the primary button, or none while it is hidden.
    std::optional<QString> reasonLine() const
    {
        const NemiText& line = view->primary().reasonLine();
        return line.isVisibleTo(view) ? std::optional(line.text()) : std::nullopt;
    }

    bool hasKeyboard(NemiPillField& field) const { return field.editor()->hasFocus(); }

    bool flowEnded() { return processEventsUntil([&] { return !view->busy(); }); }

    std::unique_ptr<QWidget> window;
    SignInView* view = nullptr;
    int signedInCalls = 0;
};

TEST_F(SignInViewTest, TheReasonLineAndTheRuleChipFollowTheFormAndOnlyAFormThatMayGoIsSent)
{
    make();
    // An empty form in sign-in mode.
    EXPECT_EQ(reasonLine(), q("Enter your email to continue."));
    EXPECT_FALSE(view->primaryButton().isEnabled());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view->primaryButton())->text(QAccessible::Description),
        q("Enter your email to continue."));
    EXPECT_EQ(view->passwordRule().chip().chipStyle(), NemiChipStyle::outline());
    EXPECT_EQ(view->passwordRule().chip().symbol(), q("circle"));
    EXPECT_EQ(view->passwordRule().chip().title(), q("8+ characters"));
    QAccessibleInterface* rule = QAccessible::queryAccessibleInterface(&view->passwordRule());
    EXPECT_EQ(rule->text(QAccessible::Name), q("Password needs 8 or more characters"));
    EXPECT_EQ(rule->text(QAccessible::Value), q("Not yet"));
    EXPECT_EQ(rule->childCount(), 0);

    // Create mode, a good address, seven characters.
    view->switchMode();
    type(view->emailField(), "  mia@example.test ");
    type(view->passwordField(), "1234567");
    EXPECT_EQ(reasonLine(), q("Use at least 8 characters for your password."));
    EXPECT_EQ(view->passwordRule().chip().chipStyle(), NemiChipStyle::outline());
    // Return in the password field sends nothing; the line already says why.
    QTest::keyClick(view->passwordField().editor(), Qt::Key_Return);
    EXPECT_EQ(view->busy(), std::nullopt);

    type(view->passwordField(), "8");
    EXPECT_EQ(reasonLine(), std::nullopt);
    EXPECT_TRUE(view->primaryButton().isEnabled());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view->primaryButton())->text(QAccessible::Description), QString());
    EXPECT_EQ(view->passwordRule().chip().chipStyle(), NemiChipStyle::tone(NemiTone::success));
    EXPECT_EQ(view->passwordRule().chip().symbol(), q("checkmark.circle.fill"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view->passwordRule())->text(QAccessible::Value), q("Done"));

    // Sent with the address trimmed, the password as typed and no empty name.
    scriptSignUp(409, R"({"error":"That email is taken.","code":"email_taken"})");
    view->submit();
    ASSERT_TRUE(flowEnded());
    const auto sent = requestsTo("/v1/auth/signup");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(sent.front().body).object(),
        (QJsonObject{{q("email"), q("mia@example.test")}, {q("password"), q("12345678")}}));
    EXPECT_TRUE(requestsTo("/v1/auth/login").empty());
}

TEST_F(SignInViewTest, AModeSwitchRemovesTheNoticeRetitlesBringsInTheNameAndKeepsWhatWasTyped)
{
    make();
    ASSERT_NE(view->title(), nullptr);
    EXPECT_EQ(view->title()->text(), q("Welcome back"));
    EXPECT_FALSE(view->showsName());
    EXPECT_TRUE(view->nameField().isHidden());
    type(view->emailField(), "mia@example.test");
    type(view->passwordField(), "not the password");
    scriptLogIn(401, R"({"error":"Wrong e-mail or password."})");
    view->submit();
    ASSERT_TRUE(flowEnded());
    finishMotions();
    ASSERT_TRUE(view->notice().isVisible());

    QTest::mouseClick(&view->modeButton(), Qt::LeftButton, {}, view->modeButton().hitRect().center());
    EXPECT_EQ(view->failure(), std::nullopt);
    EXPECT_FALSE(view->showsNotice());
    EXPECT_EQ(view->title()->text(), q("Create your account"));
    EXPECT_EQ(view->primaryButton().text(), q("Create account"));
    EXPECT_EQ(view->modeButton().text(), q("Sign in instead"));
    EXPECT_TRUE(view->showsName());
    EXPECT_TRUE(view->nameField().isVisible()) << "it comes in at once and grows into place";
    EXPECT_EQ(view->mark()->expression(), NemiExpression::happy);
    finishMotions();
    EXPECT_TRUE(view->notice().isHidden());
    EXPECT_EQ(view->emailField().text(), q("mia@example.test"));
    EXPECT_EQ(view->passwordField().text(), q("not the password"));
    EXPECT_EQ(view->form().mode, SignInForm::Mode::createAccount);

    type(view->nameField(), "Mia");
    view->switchMode();
    EXPECT_EQ(view->title()->text(), q("Welcome back"));
    finishMotions();
    EXPECT_TRUE(view->nameField().isHidden());
    EXPECT_EQ(view->form().name, q("Mia")) << "kept, though hidden";
}

TEST_F(SignInViewTest, UnderReducedMotionTheNameFieldOnlyFadesForAMoment)
{
    for (const bool reduced : {false, true}) {
        design.accessibility.reduces = reduced;
        make();
        view->switchMode();
        finishMotions();
        view->switchMode();
        // The cross-fade is over within 0.15 s; the spring is still going.
        settle(std::chrono::milliseconds(160));
        EXPECT_EQ(view->nameField().isHidden(), reduced) << (reduced ? "reduced" : "full");
        finishMotions();
        EXPECT_TRUE(view->nameField().isHidden());
    }
}

TEST_F(SignInViewTest, ARejectedLogInShowsTheNoticeWithAWorriedMarkAndFocusesThePassword)
{
    make();
    type(view->emailField(), "mia@example.test");
    type(view->passwordField(), "not the password");
    view->emailField().editor()->setFocus();
    scriptLogIn(401, R"({"error":"Wrong e-mail or password."})");
    view->submit();
    ASSERT_TRUE(flowEnded());
    EXPECT_EQ(view->failure(), q("That email and password don't match. Want to try again?"));
    EXPECT_TRUE(view->showsNotice());
    EXPECT_EQ(view->notice().text(), *view->failure());
    EXPECT_EQ(view->notice().tone(), NemiTone::danger);
    EXPECT_EQ(view->mark()->expression(), NemiExpression::worried);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view->notice())->text(QAccessible::Name), *view->failure());
    // The focus moves once the change is in place, not during it.
    EXPECT_FALSE(hasKeyboard(view->passwordField()));
    settle();
    EXPECT_TRUE(hasKeyboard(view->passwordField()));
    EXPECT_TRUE(design.performer.played.empty()) << "no haptic on failure";
    EXPECT_EQ(view->passwordField().text(), q("not the password"));
    EXPECT_EQ(signedInCalls, 0);

    // The next attempt takes the notice away as it starts.
    scriptLogIn(200, signInReply(), 200);
    scriptProfile("mia@example.test");
    view->submit();
    EXPECT_FALSE(view->showsNotice());
    EXPECT_EQ(view->mark()->expression(), NemiExpression::thinking);
    ASSERT_TRUE(flowEnded());
    EXPECT_EQ(view->mark()->expression(), NemiExpression::happy);
    EXPECT_EQ(design.performer.played, std::vector<HapticPattern>{HapticPattern::levelChange});
    EXPECT_EQ(signedInCalls, 1);
    EXPECT_TRUE(model().signedIn());
}

// The service signed the person in, and the keyring asks them something
// before it keeps the token: the form says Nemi waits for the keyring; a
// keyring that then stays locked fails the sign-in with why and what to do,
// the form and what was typed stay, and nobody is signed in.
TEST_F(SignInViewTest, AKeyringThatAsksIsWaitedForAndOneThatStaysLockedFailsTheSignInSayingWhy)
{
    make();
    type(view->emailField(), "mia@example.test");
    type(view->passwordField(), "correct horse");
    scriptLogIn(200, signInReply());
    scriptProfile("mia@example.test");
    h->tokens.holdsSaves = true;
    h->tokens.refusal = TokenSave::keyringLocked;
    view->submit();
    ASSERT_TRUE(processEventsUntil([&] { return h->tokens.holdsASave(); }));
    EXPECT_FALSE(view->showsKeyringWait()) << "a keyring that answers at once is no wait";
    ASSERT_TRUE(processEventsUntil([&] { return view->showsKeyringWait(); }));
    EXPECT_EQ(view->keyringNotice().text(), SignInView::waitingForKeyringText());
    EXPECT_EQ(view->keyringNotice().tone(), NemiTone::info);
    EXPECT_EQ(view->busy(), SignInView::Busy::email);
    EXPECT_TRUE(view->primaryButton().isLoading());
    EXPECT_FALSE(view->showsNotice());

    h->tokens.answerHeldSave();
    ASSERT_TRUE(flowEnded());
    settle();
    EXPECT_FALSE(view->showsKeyringWait());
    EXPECT_EQ(view->failure(), ServiceFailure::keyringLocked().message);
    EXPECT_TRUE(view->showsNotice());
    EXPECT_EQ(view->notice().tone(), NemiTone::danger);
    EXPECT_EQ(view->mark()->expression(), NemiExpression::worried);
    EXPECT_EQ(signedInCalls, 0);
    EXPECT_FALSE(model().signedIn());
    EXPECT_FALSE(h->tokens.token().has_value());
    EXPECT_EQ(view->emailField().text(), q("mia@example.test"));
    EXPECT_EQ(view->passwordField().text(), q("correct horse"));

    // With no keyring at all, it says so at once.
    h->tokens.holdsSaves = false;
    h->tokens.refusal = TokenSave::noKeyring;
    view->submit();
    ASSERT_TRUE(flowEnded());
    EXPECT_EQ(view->failure(), ServiceFailure::noKeyring().message);
    EXPECT_FALSE(view->showsKeyringWait());
    EXPECT_FALSE(model().signedIn());
}

TEST_F(SignInViewTest, AnAddressThatHasAnAccountFocusesTheEmailAndKeepsCreateMode)
{
    make();
    view->switchMode();
    type(view->nameField(), "  Mia Rossi ");
    type(view->emailField(), "mia@example.test");
    type(view->passwordField(), " secret pass ");
    view->passwordField().editor()->setFocus();
    scriptSignUp(409, R"({"error":"That email is taken.","code":"email_taken"})");
    view->submit();
    ASSERT_TRUE(flowEnded());
    settle();
    EXPECT_EQ(view->failure(), q("That email already has an account. Want to sign in instead?"));
    EXPECT_TRUE(hasKeyboard(view->emailField()));
    EXPECT_EQ(view->form().mode, SignInForm::Mode::createAccount);
    const auto sent = requestsTo("/v1/auth/signup");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(sent.front().body).object(),
        (QJsonObject{{q("email"), q("mia@example.test")}, {q("password"), q(" secret pass ")}, {q("name"), q("Mia Rossi")}}));
}

TEST_F(SignInViewTest, WhileAFlowRunsTheFieldsAndButtonsAreDisabledAndItsButtonIsBusy)
{
    make();
    type(view->emailField(), "mia@example.test");
    type(view->passwordField(), "correct horse");
    scriptLogIn(500, R"({"error":"Nemi said 500."})", 300);
    view->submit();
    EXPECT_EQ(view->busy(), SignInView::Busy::email);
    for (QWidget* part : std::initializer_list<QWidget*>{&view->nameField(), &view->emailField(),
             &view->passwordField(), &view->googleButton(), &view->primaryButton(), &view->modeButton()}) {
        EXPECT_FALSE(part->isEnabled()) << part->metaObject()->className();
    }
    EXPECT_TRUE(view->primaryButton().isLoading());
    EXPECT_FALSE(view->googleButton().isLoading());
    EXPECT_TRUE(view->cancelGoogleButton().isHidden());
    EXPECT_EQ(view->mark()->expression(), NemiExpression::thinking);
    // The Google road refuses while a flow runs.
    view->signInWithGoogle();
    EXPECT_TRUE(h->opened.empty());

    ASSERT_TRUE(flowEnded());
    EXPECT_EQ(view->failure(), q("Can't reach Nemi right now. Try again in a moment?"));
    for (QWidget* part : std::initializer_list<QWidget*>{&view->nameField(), &view->emailField(),
             &view->passwordField(), &view->googleButton(), &view->primaryButton(), &view->modeButton()}) {
        EXPECT_TRUE(part->isEnabled()) << part->metaObject()->className();
    }
    EXPECT_FALSE(view->primaryButton().isLoading());
}

TEST_F(SignInViewTest, AGoogleSignInCalledOffLeavesNoNoticeNoFocusChangeAndTheHappyMark)
{
    make();
    view->emailField().editor()->setFocus();
    // The road works with an empty form.
    QTest::mouseClick(&view->googleButton(), Qt::LeftButton, {}, view->googleButton().hitRect().center());
    ASSERT_EQ(h->opened.size(), 1u);
    EXPECT_EQ(h->opened.front().path(), q("/v1/auth/google/start"));
    EXPECT_EQ(view->busy(), SignInView::Busy::google);
    EXPECT_TRUE(view->googleButton().isLoading());
    EXPECT_FALSE(view->primaryButton().isLoading());
    ASSERT_TRUE(view->cancelGoogleButton().isVisible());
    EXPECT_TRUE(view->cancelGoogleButton().isEnabled());
    EXPECT_EQ(view->mark()->expression(), NemiExpression::thinking);
    const int pressHaptics = static_cast<int>(design.performer.played.size());

    QTest::mouseClick(&view->cancelGoogleButton(), Qt::LeftButton, {}, view->cancelGoogleButton().hitRect().center());
    EXPECT_EQ(view->busy(), std::nullopt);
    EXPECT_EQ(view->failure(), std::nullopt);
    EXPECT_FALSE(view->showsNotice());
    EXPECT_TRUE(view->cancelGoogleButton().isHidden());
    EXPECT_EQ(view->mark()->expression(), NemiExpression::happy);
    settle();
    EXPECT_FALSE(hasKeyboard(view->passwordField()));
    EXPECT_EQ(static_cast<int>(design.performer.played.size()), pressHaptics) << "no success haptic";
    // Called off: a callback that comes later is no one's.
    EXPECT_FALSE(model().exchangeAuthCode(QUrl(q("nemi://auth?code=late"))));
}

TEST_F(SignInViewTest, AGoodLogInOverPlainHttpElsewhereSaysTheAddressMustBeHttpsAndMovesNoFocus)
{
    // 0.0.0.0 reaches the stand-in service but is no loopback address: the
    // token the log-in gave is held back from the profile read.
    QUrl elsewhere = h->api.baseURL;
    elsewhere.setHost(q("0.0.0.0"));
    h->api.baseURL = elsewhere;
    make();
    type(view->emailField(), "mia@example.test");
    type(view->passwordField(), "correct horse");
    scriptLogIn(200, signInReply());
    h->service.script(q("GET"), q("/v1/me"), {401, R"({"error":"Sign in first."})"});
    view->submit();
    ASSERT_TRUE(flowEnded());
    settle();
    EXPECT_EQ(view->failure(), q("Nemi's address must start with https:// to sign in."));
    // Nothing typed was wrong: neither field is picked out.
    EXPECT_FALSE(hasKeyboard(view->emailField()));
    EXPECT_FALSE(hasKeyboard(view->passwordField()));
    EXPECT_EQ(signedInCalls, 0);
    // The token is stored, and the app says so.
    EXPECT_TRUE(model().signedIn());
}

TEST_F(SignInViewTest, ReturnAndTabWalkTheFieldsAndAReturnAFieldTookReachesNoParent)
{
    make();
    test::ReturnCounter reached;
    window->installEventFilter(&reached);
    view->installEventFilter(&reached);
    view->switchMode();
    settle(SignInView::autofocusDelay);

    view->nameField().editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->nameField().editor(), Qt::Key_Return);
    EXPECT_TRUE(hasKeyboard(view->emailField()));
    // Onward even when the address does not look right.
    type(view->emailField(), "mia@");
    QTest::keyClick(view->emailField().editor(), Qt::Key_Return);
    EXPECT_TRUE(hasKeyboard(view->passwordField()));
    EXPECT_EQ(reached.count, 0);

    view->nameField().editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->nameField().editor(), Qt::Key_Tab);
    EXPECT_TRUE(hasKeyboard(view->emailField()));
    QTest::keyClick(view->emailField().editor(), Qt::Key_Tab);
    EXPECT_TRUE(hasKeyboard(view->passwordField()));

    // Twice in a valid form: the second Return finds the flow running.
    view->switchMode();
    type(view->emailField(), "example.test");
    type(view->passwordField(), "correct horse");
    scriptLogIn(200, signInReply(), 300);
    scriptProfile("mia@example.test");
    QTest::keyClick(view->passwordField().editor(), Qt::Key_Return);
    QTest::keyClick(view->passwordField().editor(), Qt::Key_Return);
    ASSERT_TRUE(flowEnded());
    EXPECT_EQ(requestsTo("/v1/auth/login").size(), 1u);
    EXPECT_EQ(signedInCalls, 1);
    EXPECT_EQ(reached.count, 0);
}

TEST_F(SignInViewTest, TheEmailFieldTakesTheKeyboardAShortWhileAfterTheViewShows)
{
    make(SignInView::Options{.autofocus = true});
    view->switchMode();
    EXPECT_FALSE(hasKeyboard(view->emailField()));
    settle(SignInView::autofocusDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(hasKeyboard(view->emailField()));
    settle(std::chrono::milliseconds(1));
    EXPECT_TRUE(hasKeyboard(view->emailField())) << "the e-mail field, in create mode too";

    // A view that goes before its time leaves nothing waiting on the clock.
    const std::size_t waiting = design.timers.pending();
    {
        SignInView gone(model(), design.context, SignInView::Options{.autofocus = true}, window.get());
        gone.show();
        EXPECT_EQ(design.timers.pending(), waiting + 1);
    }
    EXPECT_EQ(design.timers.pending(), waiting);
}

TEST_F(SignInViewTest, TheEmbeddedStyleHasNoHeaderAndAPlainModeSwitch)
{
    make(SignInView::Options{.style = SignInView::Style::embedded, .firstRun = true, .markSize = 120});
    EXPECT_EQ(view->mark(), nullptr);
    EXPECT_EQ(view->title(), nullptr);
    EXPECT_EQ(view->modeButton().pillStyle().role, NemiPillRole::text);
    EXPECT_EQ(view->modeButton().pillStyle().size, NemiPillSize::regular);
    EXPECT_EQ(view->googleButton().pillStyle().role, NemiPillRole::secondary);
}

} // namespace
} // namespace nemi

#include "ui/account/SignInSheet.h"

#include "core/design/NemiPalette.h"
#include "ui/account/NemiDisabled.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/account/SignInView.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"

#include "support/account/SignInFixture.h"
#include "support/design/PixelProbe.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::SignInFixture;

class SignInSheetTest : public SignInFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignInFixture::SetUp());
        home = std::make_unique<QWidget>();
        home->resize(900, 700);
        home->setWindowTitle(q("Nemi"));
        showActive(*home);
        host = std::make_unique<SignInSheetHost>(model(), design.context, home.get());
    }

    void TearDown() override
    {
        host.reset();
        home.reset();
        SignInFixture::TearDown();
    }

    // Opens the sheet as the home window does, and waits until it shows.
    SignInSheet& open()
    {
        model().setShowsSignIn(true);
        EXPECT_TRUE(processEventsUntil([&] { return host->sheet() && host->sheet()->isVisible(); }));
        SignInSheet& sheet = *host->sheet();
        sheet.activateWindow();
        QApplication::setActiveWindow(&sheet);
        return sheet;
    }

    bool closes(SignInSheet& sheet)
    {
        QPointer<SignInSheet> watched(&sheet);
        return processEventsUntil([&] { return !watched || !watched->isVisible(); });
    }

    void type(NemiPillField& field, const char* text) { QTest::keyClicks(field.editor(), q(text)); }

    std::unique_ptr<QWidget> home;
    std::unique_ptr<SignInSheetHost> host;
};

TEST_F(SignInSheetTest, EscapeNotNowAndTheModelDismissItEachOpeningStartingAfresh)
{
    SignInSheet& first = open();
    EXPECT_EQ(first.width(), SignInSheet::sheetWidth);
    EXPECT_EQ(first.windowModality(), Qt::WindowModal);
    EXPECT_EQ(first.parentWidget(), home.get());
    EXPECT_EQ(first.view().title()->text(), q("Welcome back"));
    settle(SignInView::autofocusDelay);
    EXPECT_TRUE(first.view().emailField().editor()->hasFocus());
    type(first.view().emailField(), "mia@example.test");
    first.view().switchMode();

    QTest::keyClick(first.view().emailField().editor(), Qt::Key_Escape);
    ASSERT_TRUE(closes(first));
    EXPECT_FALSE(model().showsSignIn());

    SignInSheet& second = open();
    EXPECT_EQ(second.view().emailField().text(), QString());
    EXPECT_EQ(second.view().form(), SignInForm{});
    QTest::mouseClick(&second.notNowButton(), Qt::LeftButton, {}, second.notNowButton().hitRect().center());
    ASSERT_TRUE(closes(second));
    EXPECT_FALSE(model().showsSignIn());

    SignInSheet& third = open();
    model().setShowsSignIn(false);
    ASSERT_TRUE(closes(third));
    // The sheet went and its dismissal changed nothing more.
    EXPECT_FALSE(model().showsSignIn());
    EXPECT_EQ(host->sheet(), nullptr);
}

// The sheet is 480 wide and as tall as its form: every button of either
// mode shows whole without scrolling, and switching to a new account grows
// the sheet by the name field rather than hiding Sign in below its edge;
// the line under Sign in going does not shrink it. Made compact, as for a
// screen 720 high, the form of either mode leaves room for a window's
// title bar and a panel there.
TEST_F(SignInSheetTest, TheSheetIsAsTallAsItsFormInBothModesWithEveryButtonInSight)
{
    SignInSheet& sheet = open();
    SignInView& view = sheet.view();
    settle(SignInView::autofocusDelay);
    finishMotions();
    const QScrollBar& scroll = *sheet.findChild<QScrollArea*>()->verticalScrollBar();
    const auto inSight = [&](const NemiPillButton& button) {
        const QRectF drawn = button.visualRect();
        return sheet.rect().contains(
            QRect(button.mapTo(&sheet, drawn.topLeft().toPoint()), drawn.size().toSize()));
    };
    const int signInHeight = sheet.height();
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "create account" : "sign in");
        if (create) {
            view.switchMode();
            finishMotions();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        EXPECT_EQ(sheet.width(), 480);
        EXPECT_EQ(scroll.maximum(), 0) << "nothing to scroll";
        for (const NemiPillButton* button :
            {&view.googleButton(), &view.primaryButton(), &view.modeButton(), &sheet.notNowButton()}) {
            EXPECT_TRUE(inSight(*button)) << button->text().toStdString();
        }
        EXPECT_FALSE(view.isCompact()) << "the screen has room for it whole";
        keepScreenshot(picture(sheet), create ? q("sign-in-sheet-fit-create") : q("sign-in-sheet-fit"));
    }
    EXPECT_GT(sheet.height(), signInHeight) << "grown by the name field";

    // A form that may go loses the line under Sign in; the sheet stays.
    const int grown = sheet.height();
    type(view.emailField(), "mia@example.test");
    type(view.passwordField(), "correct horse");
    finishMotions();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_FALSE(view.primary().reasonLine().isVisible());
    EXPECT_EQ(sheet.height(), grown);

    for (const bool create : {true, false}) {
        if (!create) {
            view.switchMode();
        }
        view.setCompact(true);
        finishMotions();
        EXPECT_FALSE(view.mark()->isVisible());
        sheet.findChild<QScrollArea*>()->widget()->layout()->invalidate();
        const int band = sheet.findChild<QScrollArea*>()->y();
        EXPECT_LE(band + sheet.findChild<QScrollArea*>()->widget()->heightForWidth(SignInSheet::sheetWidth), 720 - 60)
            << (create ? "create account" : "sign in");
    }
}

TEST_F(SignInSheetTest, ALogInFromTheSheetSignsInGreetsAndClosesIt)
{
    SignInSheet& sheet = open();
    type(sheet.view().emailField(), "mia@example.test");
    type(sheet.view().passwordField(), "correct horse");
    scriptLogIn(200, signInReply());
    scriptProfile("mia@example.test");
    QTest::keyClick(sheet.view().passwordField().editor(), Qt::Key_Return);
    ASSERT_TRUE(closes(sheet));
    EXPECT_TRUE(model().signedIn());
    EXPECT_EQ(model().email(), q("mia@example.test"));
    EXPECT_FALSE(model().showsSignIn());
    EXPECT_EQ(h->shownToast(), q("You're signed in."));
    EXPECT_EQ(design.performer.played, std::vector<HapticPattern>{HapticPattern::levelChange});
}

TEST_F(SignInSheetTest, AGoogleSignInFinishedByItsCallbackClosesTheSheetWhoeverStartedIt)
{
    h->service.script(q("POST"), q("/v1/auth/exchange"), {200, signInReply()});
    scriptProfile("mia@example.test");
    const QUrl callback(q("nemi://auth?code=abc"));

    // Started from the sheet.
    SignInSheet& sheet = open();
    QTest::mouseClick(&sheet.view().googleButton(), Qt::LeftButton, {},
        sheet.view().googleButton().hitRect().center());
    ASSERT_EQ(h->opened.size(), 1u);
    EXPECT_TRUE(model().exchangeAuthCode(callback));
    ASSERT_TRUE(closes(sheet));
    EXPECT_TRUE(model().signedIn());

    // Started elsewhere (the onboarding card's form) while the sheet waits idle.
    h->account->signOut();
    model().accountChanged();
    SignInSheet& again = open();
    bool done = false;
    model().signInWithGoogle([&](const Result<void, NemiAPI::Failure>&) { done = true; });
    EXPECT_TRUE(model().exchangeAuthCode(callback));
    ASSERT_TRUE(closes(again));
    EXPECT_TRUE(done);
    EXPECT_FALSE(model().showsSignIn());

    // Put away while the browser is out: the wait goes on, and a late
    // callback still signs in.
    h->account->signOut();
    model().accountChanged();
    SignInSheet& closed = open();
    QTest::mouseClick(&closed.view().googleButton(), Qt::LeftButton, {},
        closed.view().googleButton().hitRect().center());
    QTest::keyClick(&closed, Qt::Key_Escape);
    ASSERT_TRUE(closes(closed));
    spinFor(50);
    EXPECT_TRUE(model().exchangeAuthCode(callback));
    ASSERT_TRUE(processEventsUntil([&] { return model().signedIn(); }));
    EXPECT_EQ(h->studio.syncs, 3) << "each of the three sign-ins was applied to the app";
    EXPECT_EQ(host->sheet(), nullptr);
}

TEST_F(SignInSheetTest, AFailureOfItsOwnFormKeepsItOpenToSayWhyThoughATokenWasStored)
{
    SignInSheet& sheet = open();
    type(sheet.view().emailField(), "mia@example.test");
    type(sheet.view().passwordField(), "correct horse");
    scriptLogIn(200, signInReply());
    h->service.script(q("GET"), q("/v1/me"), {503, R"({"error":"Try later."})"});
    sheet.view().submit();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet.view().busy(); }));
    spinFor(100);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(model().signedIn());
    EXPECT_EQ(sheet.view().failure(), q("Can't reach Nemi right now. Try again in a moment?"));
    EXPECT_TRUE(model().showsSignIn());
}

// A point of a pill's fill clear of its label: its leading end, half way down.
QPoint fillPoint(const NemiPillButton& button, const QWidget& in)
{
    const QRectF pill = button.visualRect();
    return button.mapTo(&in, QPointF(pill.left() + 12, pill.center().y()).toPoint());
}

// Whether some pixel of the box shows the colour.
bool shows(const QImage& picture, const QRect& box, const QColor& colour, int tolerance)
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (test::closeTo(picture.pixelColor(x, y), colour, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(SignInSheetTest, BothModesInBothSchemesDrawTheBrandOnlyOnAPrimaryThatMayGoAndTheNoticeInDanger)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        const QString schemeName = scheme == ColorScheme::light ? q("light") : q("dark");
        SignInSheet& sheet = open();
        SignInView& view = sheet.view();
        settle(SignInView::autofocusDelay);
        finishMotions();

        // Sign-in mode, empty: the primary pill without the brand, and its
        // reason, scrolled into sight with it.
        sheet.findChild<QScrollArea*>()->ensureWidgetVisible(&view.primary(), 0, 0);
        QImage shown = picture(sheet);
        keepScreenshot(shown, q("sign-in-sheet-") + schemeName);
        // The untinted paper of the secondary Google pill, no brand.
        const QColor disabled = test::pixelAt(shown, fillPoint(view.primaryButton(), sheet));
        const QColor untinted = test::pixelAt(shown, fillPoint(view.googleButton(), sheet));
        EXPECT_TRUE(test::closeTo(disabled, untinted, 8))
            << schemeName.toStdString() << ' ' << disabled << " for " << untinted;
        // Its reason in the secondary ink, under it.
        const NemiText& reason = view.primary().reasonLine();
        ASSERT_TRUE(reason.isVisible());
        EXPECT_TRUE(shows(shown, QRect(reason.mapTo(&sheet, QPoint(0, 0)), reason.size()),
            toQColor(NemiPalette::inkSecondary, scheme), 40));

        // Waiting for Google: the busy pill with "Cancel" beside it.
        view.signInWithGoogle();
        keepScreenshot(picture(sheet), q("sign-in-google-waiting-") + schemeName);
        EXPECT_TRUE(view.cancelGoogleButton().isVisible());
        model().account().cancelGoogleSignIn();

        // Create mode with a form that may go: the brand.
        view.switchMode();
        type(view.nameField(), "Mia");
        type(view.emailField(), "mia@example.test");
        type(view.passwordField(), "correct horse");
        finishMotions();
        // Below the fold now: scrolled to, as a person would.
        sheet.findChild<QScrollArea*>()->ensureWidgetVisible(&view.modeButton(), 0, 0);
        shown = picture(sheet);
        keepScreenshot(shown, q("create-account-sheet-") + schemeName);
        const QColor enabled = test::pixelAt(shown, fillPoint(view.primaryButton(), sheet));
        EXPECT_GT(enabled.blue() - enabled.red(), 60) << schemeName.toStdString() << ' ' << enabled;
        EXPECT_FALSE(test::closeTo(enabled, untinted, 40)) << schemeName.toStdString();

        // A failure: the danger notice on the raised paper.
        scriptSignUp(409, R"({"error":"That email is taken."})");
        view.submit();
        ASSERT_TRUE(processEventsUntil([&] { return !view.busy(); }));
        settle();
        finishMotions();
        shown = picture(sheet);
        keepScreenshot(shown, q("create-account-failed-") + schemeName);
        // The sheet brought the notice into sight.
        const QRect noticeOnSheet(view.notice().mapTo(&sheet, QPoint(0, 0)), view.notice().size());
        EXPECT_TRUE(sheet.rect().contains(noticeOnSheet.marginsRemoved(view.notice().room())))
            << noticeOnSheet.y() << '+' << noticeOnSheet.height();
        const StatusNoticePill& notice = view.notice();
        const QRectF pill = notice.pillRect();
        const QPoint paper = notice.mapTo(&sheet, QPointF(pill.right() - 14, pill.center().y()).toPoint());
        EXPECT_TRUE(test::closeTo(test::pixelAt(shown, paper), toQColor(NemiPalette::bgElevated, scheme), 6))
            << schemeName.toStdString() << ' ' << test::pixelAt(shown, paper);
        const QPoint icon = notice.mapTo(&sheet, QPointF(pill.left() + 16, pill.center().y() - 8.5).toPoint());
        EXPECT_TRUE(shows(shown, QRect(icon, QSize(17, 17)), toQColor(NemiPalette::danger, scheme), 40))
            << schemeName.toStdString();

        sheet.dismiss();
        ASSERT_TRUE(closes(sheet));
    }
    design.system.set(ColorScheme::light);
}

// The wait for the keyring and its two refusals on the sheet, in both
// schemes: the wait on the info tone, each refusal on the danger tone, in
// sight on the sheet.
TEST_F(SignInSheetTest, TheKeyringsWaitAndRefusalsReadOnTheSheetInBothSchemes)
{
    scriptLogIn(200, signInReply());
    scriptProfile("mia@example.test");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        const QString schemeName = scheme == ColorScheme::light ? q("light") : q("dark");
        SignInSheet& sheet = open();
        SignInView& view = sheet.view();
        type(view.emailField(), "mia@example.test");
        type(view.passwordField(), "correct horse");
        for (const TokenSave refusal : {TokenSave::keyringLocked, TokenSave::noKeyring}) {
            h->tokens.refusal = refusal;
            h->tokens.holdsSaves = refusal == TokenSave::keyringLocked;
            view.submit();
            if (h->tokens.holdsSaves) {
                ASSERT_TRUE(processEventsUntil([&] { return view.showsKeyringWait(); }));
                finishMotions();
                const QImage waiting = picture(sheet);
                keepScreenshot(waiting, q("sign-in-keyring-waiting-") + schemeName);
                const StatusNoticePill& notice = view.keyringNotice();
                const QRect onSheet(notice.mapTo(&sheet, QPoint(0, 0)), notice.size());
                EXPECT_TRUE(sheet.rect().contains(onSheet.marginsRemoved(notice.room()))) << schemeName.toStdString();
                const QRectF pill = notice.pillRect();
                const QPoint icon = notice.mapTo(&sheet, QPointF(pill.left() + 16, pill.center().y() - 8.5).toPoint());
                EXPECT_TRUE(shows(waiting, QRect(icon, QSize(17, 17)), toQColor(NemiPalette::info, scheme), 40))
                    << schemeName.toStdString();
                h->tokens.answerHeldSave();
            }
            ASSERT_TRUE(processEventsUntil([&] { return !view.busy(); }));
            settle();
            finishMotions();
            const QImage failed = picture(sheet);
            keepScreenshot(failed,
                (refusal == TokenSave::noKeyring ? q("sign-in-no-keyring-") : q("sign-in-keyring-locked-"))
                    + schemeName);
            const StatusNoticePill& notice = view.notice();
            EXPECT_FALSE(view.showsKeyringWait());
            EXPECT_EQ(notice.tone(), NemiTone::danger);
            const QRect onSheet(notice.mapTo(&sheet, QPoint(0, 0)), notice.size());
            EXPECT_TRUE(sheet.rect().contains(onSheet.marginsRemoved(notice.room()))) << schemeName.toStdString();
        }
        EXPECT_TRUE(sheet.isVisible()) << "the form stays to say why";
        EXPECT_FALSE(model().signedIn());
        sheet.dismiss();
        ASSERT_TRUE(closes(sheet));
    }
    design.system.set(ColorScheme::light);
}

TEST_F(SignInSheetTest, TheEmbeddedFormLooksRightInBothSchemes)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        QWidget card;
        NemiBackground::behind(design.context, card, false);
        auto* layout = new QVBoxLayout(&card);
        layout->setContentsMargins(24, 24, 24, 24);
        auto* view = new SignInView(model(), design.context,
            SignInView::Options{.style = SignInView::Style::embedded, .autofocus = true, .markSize = 120}, &card);
        layout->addWidget(view);
        card.resize(460, 560);
        showActive(card);
        settle(SignInView::autofocusDelay);
        keepScreenshot(picture(card),
            q("sign-in-embedded-") + (scheme == ColorScheme::light ? q("light") : q("dark")));
        EXPECT_TRUE(view->emailField().editor()->hasFocus());
    }
    design.system.set(ColorScheme::light);
}

} // namespace
} // namespace nemi

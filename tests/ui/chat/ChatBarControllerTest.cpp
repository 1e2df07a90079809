// The chat bar as the person uses it, over the model's recording neighbours
// and a manual clock, offscreen.

#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarState.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/chat/NoticePill.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"

#include "support/design/DesignApplication.h"
#include "ui/chat/ChatBarHarness.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace nemi {
namespace {

class ChatBarControllerTest : public ::testing::Test {
protected:
    ChatBarController& bar() { return chat.bar(); }
    ChatBarState& state() { return bar().state(); }
    ChatBarSurface& surface() { return bar().view()->surface(); }
    AppModel& model() { return *chat.harness.model; }

    // Shown, faded in and settled.
    void open()
    {
        bar().show(std::nullopt);
        chat.advance(1s);
        ASSERT_EQ(bar().phase(), ChatBarPhase::visible);
    }

    // A point of the desktop well away from the bar.
    QPoint faraway() const
    {
        const QRect panel = chat.controller->panel()->geometry();
        return panel.topLeft() - QPoint(10, 10);
    }

    // Types the text into the field and presses Return in it.
    void typeAndReturn(const QString& text)
    {
        surface().field().setText(text);
        QTest::keyClick(surface().field().editor(), Qt::Key_Return);
    }

    QApplication& app = test::designApplication();
    test::ChatBarHarness chat;
};

TEST_F(ChatBarControllerTest, OpeningTellsTheCatOnceAndASecondShowOnlyAsksForTheKeyboard)
{
    bar().show(std::nullopt);
    EXPECT_EQ(bar().phase(), ChatBarPhase::showing);
    ASSERT_NE(bar().panel(), nullptr);
    EXPECT_TRUE(bar().panel()->isVisible());
    EXPECT_EQ(chat.harness.desktopCat.chatOpen, std::vector<bool>{true});
    EXPECT_EQ(chat.announcer.said, QStringList{QStringLiteral("Ask your cat")});
    EXPECT_FALSE(state().isPresented()) << "on the next turn";
    const int focus = state().focusToken();
    const QRect placed = bar().panel()->geometry();

    chat.advance(0ms);
    EXPECT_TRUE(state().isPresented());
    bar().show(std::nullopt);
    EXPECT_EQ(state().focusToken(), focus + 1);
    EXPECT_EQ(chat.announcer.said.size(), 1) << "one announcement";
    EXPECT_EQ(bar().panel()->geometry(), placed) << "one placement";
    chat.advance(400ms);
    EXPECT_EQ(bar().phase(), ChatBarPhase::visible);
    EXPECT_EQ(chat.harness.desktopCat.chatOpen, std::vector<bool>{true}) << "only changes are written";

    bar().hide();
    EXPECT_EQ(bar().phase(), ChatBarPhase::hiding);
    EXPECT_FALSE(state().isPresented());
    EXPECT_EQ(chat.harness.desktopCat.chatOpen, (std::vector<bool>{true, false}));
    bar().hide();
    chat.advance(299ms);
    EXPECT_TRUE(bar().panel()->isVisible()) << "it fades out first";
    chat.advance(1ms);
    EXPECT_FALSE(bar().panel()->isVisible());
    EXPECT_EQ(bar().phase(), ChatBarPhase::hidden);
    EXPECT_EQ(chat.harness.desktopCat.chatOpen, (std::vector<bool>{true, false}));
}

TEST_F(ChatBarControllerTest, HidingThenShowingWithinAMomentKeepsThePlaceAndTheExpandedCard)
{
    open();
    state().setExpanded(true);
    const QRect placed = bar().panel()->geometry();
    bar().hide();
    chat.advance(100ms);
    // The cat moves home meanwhile: a bar that never went is not placed again.
    chat.harness.desktopCat.homeSpot.feet = {900, 500};
    bar().show(std::nullopt);
    chat.advance(300ms);
    EXPECT_TRUE(bar().panel()->isVisible()) << "the order-out of the hiding is void";
    EXPECT_EQ(bar().phase(), ChatBarPhase::showing);
    EXPECT_EQ(bar().panel()->geometry(), placed);
    EXPECT_TRUE(state().expanded());
    chat.advance(100ms);
    EXPECT_EQ(bar().phase(), ChatBarPhase::visible);

    // Once gone, the next showing starts collapsed and over the new home.
    bar().hide();
    chat.advance(bar().hideDelay());
    bar().show(std::nullopt);
    EXPECT_FALSE(state().expanded());
    EXPECT_NE(bar().panel()->geometry(), placed);
}

TEST_F(ChatBarControllerTest, UnderReducedMotionThePanelGoesSoonerAfterHiding)
{
    chat.design.accessibility.reduces = true;
    open();
    bar().hide();
    chat.advance(199ms);
    EXPECT_TRUE(bar().panel()->isVisible());
    chat.advance(1ms);
    EXPECT_FALSE(bar().panel()->isVisible());
}

TEST_F(ChatBarControllerTest, AClickOutsideClosesTheBarUnlessTheAgentIsBusyOrADraftWaitsButEscAlwaysDoes)
{
    const struct {
        const char* label;
        std::optional<AnimationName> agent;
        QString draft;
        bool closesOnClick;
    } cases[] = {
        {"idle, empty", std::nullopt, QString(), true},
        {"blank draft", std::nullopt, QStringLiteral("  \n "), true},
        {"working", AnimationName::working, QString(), false},
        {"waiting for an OK", AnimationName::waitingApproval, QString(), false},
        {"a draft", std::nullopt, QStringLiteral("half a thought"), false},
        {"done", AnimationName::celebrate, QString(), true},
    };
    for (const auto& c : cases) {
        open();
        model().agentChanged(c.agent);
        state().setDraft(c.draft);
        chat.clicks.press(faraway());
        EXPECT_EQ(bar().phase() == ChatBarPhase::hiding, c.closesOnClick) << c.label;
        if (bar().isOpen()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(bar().panel())) << c.label;
            QTest::keyClick(surface().field().editor(), Qt::Key_Escape);
            EXPECT_EQ(bar().phase(), ChatBarPhase::hiding) << c.label << ": Esc";
        }
        chat.advance(bar().hideDelay());
        model().agentChanged(std::nullopt);
        state().setDraft(QString());
    }
}

TEST_F(ChatBarControllerTest, PressesOnTheBarKeepItAndPressesInItsMarginOrOnOtherWindowsOfOursClosedOnlyByTheCat)
{
    open();
    const QRect panel = bar().panel()->geometry();
    const QRect bar = surface().barRect().translated(panel.topLeft());
    chat.clicks.press(bar.center());
    EXPECT_TRUE(this->bar().isOpen()) << "on the bar";

    // Another panel of the app, such as a toast, over the margin.
    QWidget toast(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    toast.setGeometry(panel.left() - 100, panel.top(), 120, 40);
    toast.show();
    chat.clicks.press(QPoint(panel.left() + 5, panel.top() + 20));
    EXPECT_TRUE(this->bar().isOpen()) << "on a toast";
    toast.hide();

    chat.clicks.press(QPoint(panel.left() + 5, panel.top() + 20));
    EXPECT_EQ(this->bar().phase(), ChatBarPhase::hiding) << "in the clear margin";
}

TEST_F(ChatBarControllerTest, ReturnSendsTheTrimmedDraftOnceAndShiftReturnBreaksTheLine)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar().panel()));
    surface().field().setText(QStringLiteral("first"));
    QTest::keyClick(surface().field().editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(state().draft(), QStringLiteral("first\n"));
    EXPECT_TRUE(chat.harness.session.starts.empty());

    const std::size_t played = chat.design.performer.played.size();
    typeAndReturn(QStringLiteral("  word\n"));
    ASSERT_EQ(chat.harness.session.starts.size(), 1U);
    EXPECT_EQ(chat.harness.session.starts[0].first, QStringLiteral("word"));
    EXPECT_EQ(state().draft(), QString());
    EXPECT_EQ(surface().field().text(), QString());
    EXPECT_EQ(state().lastSent(), QStringLiteral("word"));
    EXPECT_TRUE(state().expanded());
    ASSERT_TRUE(state().pending());
    EXPECT_EQ(state().pending()->text, QStringLiteral("word"));
    EXPECT_EQ(chat.design.performer.played.size(), played + 1) << "the send haptic";

    // While the agent thinks, Return does nothing and the text stays.
    typeAndReturn(QStringLiteral("another"));
    EXPECT_EQ(chat.harness.session.starts.size(), 1U);
    EXPECT_EQ(state().draft(), QStringLiteral("another"));

    // Up in an empty field brings the last prompt back.
    model().agentChanged(std::nullopt);
    surface().field().setText(QString());
    QTest::keyClick(surface().field().editor(), Qt::Key_Up);
    EXPECT_EQ(state().draft(), QStringLiteral("word"));
}

TEST_F(ChatBarControllerTest, SendingWhileSignedOutKeepsTheTextAndShowsTheSignInNotice)
{
    open();
    EXPECT_EQ(surface().trailing().text(), QStringLiteral("Sign in")) << "the sign-in button already";
    EXPECT_EQ(surface().notice(), nullptr);
    typeAndReturn(QStringLiteral("hello"));
    EXPECT_TRUE(chat.harness.session.starts.empty());
    EXPECT_EQ(state().draft(), QStringLiteral("hello"));
    EXPECT_TRUE(state().attemptedSignedOutSend());
    ASSERT_NE(surface().notice(), nullptr);
    EXPECT_TRUE(surface().notice()->notice().isSignIn());
    EXPECT_EQ(chat.announcer.said.last(), QStringLiteral("Sign in to chat with Nemi."));

    // It offers no second "Sign in": the bar's own hides the bar, then opens
    // sign-in.
    EXPECT_TRUE(surface().notice()->actionButton().isHidden());
    surface().trailing().click();
    EXPECT_EQ(bar().phase(), ChatBarPhase::hiding);
    EXPECT_EQ(chat.signIns, 1);

    // Signing in takes the notice away.
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    EXPECT_FALSE(state().attemptedSignedOutSend());
}

TEST_F(ChatBarControllerTest, AFinishedAnswerIsAnnouncedByIts240FirstCharactersAndTheBarLooksAgainOnceAfter20AndAHalfSeconds)
{
    open();
    model().agentChanged(AnimationName::working);
    model().replyChanged(QString(300, u'a'));
    const qsizetype before = chat.announcer.said.size();
    model().agentChanged(AnimationName::celebrate);
    ASSERT_EQ(chat.announcer.said.size(), before + 1);
    EXPECT_EQ(chat.announcer.said.last(), QString(240, u'a'));
    EXPECT_EQ(state().clockTick(), 0);
    chat.advance(20'499ms);
    EXPECT_EQ(state().clockTick(), 0);
    chat.advance(1ms);
    EXPECT_EQ(state().clockTick(), 1);
    chat.advance(60s);
    EXPECT_EQ(state().clockTick(), 1) << "once";

    // From thinking to idle nothing is said, yet the bar still looks again.
    model().agentChanged(AnimationName::thinking);
    model().agentChanged(std::nullopt);
    EXPECT_EQ(chat.announcer.said.size(), before + 1);
    chat.advance(20'500ms);
    EXPECT_EQ(state().clockTick(), 2);
}

TEST_F(ChatBarControllerTest, TheRunClockSpansOneRequestAndChipsGoTwentySecondsAfterItEnds)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    open();
    // As a send leaves it: an idle card that is not expanded shows no chips.
    state().setExpanded(true);
    model().agentChanged(AnimationName::working);
    const QDateTime started = chat.now();
    EXPECT_EQ(state().runClock().startedAt, started);
    ActionLogEntry step;
    step.time = started.addSecs(1);
    step.tool = QStringLiteral("open_app");
    step.argsSummary = QStringLiteral("name=Files");
    step.decision = QStringLiteral("auto");
    step.outcome = QStringLiteral("ok");
    chat.harness.session.rows = {step};
    chat.advance(2s);
    model().agentChanged(AnimationName::working);
    ASSERT_EQ(surface().chips().size(), 1U);
    model().agentChanged(AnimationName::celebrate);
    EXPECT_EQ(state().runClock().endedAt, chat.now());
    chat.advance(19s);
    model().agentChanged(AnimationName::celebrate);
    EXPECT_EQ(surface().chips().size(), 1U) << "19 s after the end";
    chat.advance(1500ms);
    EXPECT_TRUE(surface().chips().empty()) << "gone with the tick, without other news";
}

// A screenshot asked about on the consent card leaves two before-rows in
// the log, the yes and its run: the bar shows the one step once, done.
TEST_F(ChatBarControllerTest, TheRowsOfOneCallShowAsOneChip)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    open();
    state().setExpanded(true);
    model().agentChanged(AnimationName::working);
    const QDateTime started = chat.now();
    ActionLogEntry asked;
    asked.time = started.addSecs(1);
    asked.tool = QStringLiteral("computer");
    asked.argsSummary = QStringLiteral("action=screenshot");
    asked.decision = QStringLiteral("approve");
    asked.call = QStringLiteral("shot-1");
    ActionLogEntry ran = asked;
    ran.time = started.addSecs(2);
    ran.decision = QStringLiteral("auto");
    ran.outcome = QStringLiteral("ok");
    chat.harness.session.rows = {ran, asked};
    chat.advance(3s);
    model().agentChanged(AnimationName::celebrate);
    ASSERT_EQ(surface().chips().size(), 1U);
    EXPECT_EQ(surface().chips()[0]->title(), QStringLiteral("Looked at your screen"));
}

// The link goes while a request runs: the bar says Nemi cannot be reached
// for as long as it is down; Retry drops the held request and asks once
// more. A notice put away while the request was held does not hide the
// notice of its failure.
TEST_F(ChatBarControllerTest, ARunHeldByALinkThatWentSaysSoAndItsRetryAsksOnceMore)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    open();
    typeAndReturn(QStringLiteral("Plan a trip"));
    model().agentChanged(AnimationName::working);
    EXPECT_EQ(surface().notice(), nullptr);
    const ChatBarNotice unreachable = ChatBarNotice::cannotReach(ChatBarNotice::Retry::send);
    model().linkChanged(false);
    ASSERT_NE(surface().notice(), nullptr);
    EXPECT_EQ(surface().notice()->notice(), unreachable);
    EXPECT_EQ(surface().notice()->actionButton().text(), QStringLiteral("Retry"));
    model().linkChanged(true);
    EXPECT_EQ(surface().notice(), nullptr) << "the link is back";

    model().linkChanged(false);
    surface().notice()->dismissButton().click();
    EXPECT_EQ(surface().notice(), nullptr);
    model().linkChanged(true);
    model().replyChanged(QStringLiteral("Can't reach Nemi right now. Try again in a moment?"));
    model().agentChanged(AnimationName::confused);
    ASSERT_NE(surface().notice(), nullptr) << "the failure's notice";

    model().agentChanged(AnimationName::working);
    model().linkChanged(false);
    ASSERT_NE(surface().notice(), nullptr);
    surface().notice()->actionButton().click();
    EXPECT_EQ(chat.harness.session.cancels, 1) << "the held request dropped";
    ASSERT_EQ(chat.harness.session.starts.size(), 2u);
    EXPECT_EQ(chat.harness.session.starts.back().first, QStringLiteral("Plan a trip"));
}

TEST_F(ChatBarControllerTest, TheDismissedNoticeStaysAwayUntilTheAgentDoesSomethingElse)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    open();
    chat.chats.setError(QStringLiteral("offline"));
    ASSERT_NE(surface().notice(), nullptr);
    EXPECT_EQ(surface().notice()->notice(), ChatBarNotice::cannotReach(ChatBarNotice::Retry::reload));
    surface().notice()->dismissButton().click();
    EXPECT_EQ(surface().notice(), nullptr);
    chat.chats.setError(QStringLiteral("offline again"));
    EXPECT_EQ(surface().notice(), nullptr) << "the same notice stays hidden";
    model().agentChanged(AnimationName::thinking);
    ASSERT_NE(surface().notice(), nullptr);

    // Retry clears the error and fetches the list again.
    const std::size_t requests = chat.harness.service.requests().size();
    surface().notice()->actionButton().click();
    EXPECT_FALSE(chat.chats.error());
    EXPECT_TRUE(chat.harness.service.waitForRequests(requests + 1));
    EXPECT_EQ(chat.harness.service.requests().back().path, QStringLiteral("/v1/conversations"));
}

// Chat titles come from the service: the menu shows each as it stands, with
// no "&" taken for a shortcut's mark.
TEST_F(ChatBarControllerTest, TheMenuShowsChatTitlesAsTheyStand)
{
    ASSERT_TRUE(chat.harness.signIn(QStringLiteral("me@example.com")));
    const QStringList titles{QStringLiteral("Q&A time"), QStringLiteral("&&"), QStringLiteral("<b>x</b>")};
    QJsonArray list;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        list.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("c%1").arg(i)},
            {QStringLiteral("title"), titles[i]}, {QStringLiteral("updatedAt"), QStringLiteral("2026-03-01T10:00:00Z")},
            {QStringLiteral("preview"), QStringLiteral("p")}});
    }
    chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, QJsonDocument(QJsonObject{{QStringLiteral("conversations"), list}}).toJson(QJsonDocument::Compact)});
    chat.chats.refreshList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.chats.loadingList() && chat.chats.conversations().size() == 3; }));
    open();

    QMenu& menu = surface().moreMenu();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(read, nullptr);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        const QList<QAction*> items = menu.actions();
        const auto item = std::ranges::find_if(
            items, [&](QAction* action) { return action->data().toString() == QStringLiteral("c%1").arg(i); });
        ASSERT_NE(item, items.end());
        EXPECT_EQ(read->child(static_cast<int>(item - items.begin()))->text(QAccessible::Name), titles[i]);
        EXPECT_TRUE(QKeySequence::mnemonic((*item)->text()).isEmpty()) << "no key opens it";
    }
}

} // namespace
} // namespace nemi

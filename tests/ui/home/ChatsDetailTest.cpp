// The Chats pane over the model's recording neighbours and the real chat
// store against the stand-in service: what it shows, what it fetches, and
// what its composer sends, keeps and reports.

#include "core/chat/ChatsPane.h"
#include "model/AppModel.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatWelcome.h"
#include "ui/home/ChatsComposer.h"
#include "ui/home/ComposerArea.h"
#include "ui/home/SignedOutCard.h"

#include "support/design/DesignApplication.h"
#include "support/service/TestEventLoop.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Content = ChatsPane::Content;

class ChatsDetailTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(chat.harness.signIn(QStringLiteral("ada@example.org"))); }

    ChatsDetail& shown()
    {
        ChatsDetail& pane = chat.pane();
        pane.show();
        return pane;
    }

    std::size_t chatRequests() const
    {
        return std::ranges::count_if(chat.harness.service.requests(),
            [](const auto& request) { return request.path.startsWith(u"/v1/conversations"); });
    }

    void scriptChat(const QString& id, const QByteArray& messages)
    {
        chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/") + id,
            {200, R"({"id":")" + id.toUtf8() + R"(","title":"Trip","createdAt":"2026-03-02T09:00:00Z",)"
                    R"("updatedAt":"2026-03-02T09:00:00Z","messages":)" + messages + "}"});
    }

    // Opens a chat in the store and waits until it is fetched.
    void fetched(const QString& id)
    {
        chat.chats.load(id);
        ASSERT_TRUE(spinUntil([&] { return !chat.chats.loadingConversation(); }));
    }

    QApplication& app = test::designApplication();
    test::ChatsPaneHarness chat;
};

TEST_F(ChatsDetailTest, WithNoChatOpenTheWelcomeGreetsTheCatAndNothingIsFetched)
{
    ChatsDetail& pane = shown();
    ASSERT_EQ(chat.harness.model->activeCatName(), QStringLiteral("Miso"));
    EXPECT_EQ(pane.title().text(), QStringLiteral("New chat"));
    EXPECT_EQ(pane.subtitle().text(), QStringLiteral("Ask Miso anything."));
    ASSERT_EQ(pane.content(), Content::welcome);
    auto* welcome = qobject_cast<ChatWelcome*>(pane.contentView());
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->showsMark()) << "Miso has no clips";
    EXPECT_EQ(welcome->stage()->size(), QSize(160, 160));
    // The wait is the check: a fetch would reach the service within it.
    EXPECT_FALSE(spinUntil([&] { return chatRequests() > 0; }, 100));

    // A suggestion goes into the field.
    welcome->chips().at(1)->click();
    EXPECT_EQ(pane.composer().prompt(), QStringLiteral("What can you do?"));
    EXPECT_EQ(pane.composerArea().field().text(), QStringLiteral("What can you do?"));
}

TEST_F(ChatsDetailTest, ACatWithARestingLoopGetsTheStageDecidedWithoutReadingAnyClipsLength)
{
    // Reading a length loads the decoder module, which must not happen on
    // the GUI thread; whether the pack opens rests on its loop alone.
    const QDir clips(chat.harness.folder.filePath(QStringLiteral("user/miso/Clips")));
    clips.mkpath(QStringLiteral("."));
    for (const char* name : {"idle-sit.mov", "tr-sit-to-stand.mov", "act-sit-lick.mov"}) {
        QFile(clips.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    }
    std::vector<QString> staged;
    chat.makeStage = [&](const QString& id, const QString&, QSize, QWidget* parent) {
        staged.push_back(id);
        return new QWidget(parent);
    };
    ChatsDetail& pane = shown();
    auto* welcome = qobject_cast<ChatWelcome*>(pane.contentView());
    ASSERT_NE(welcome, nullptr);
    EXPECT_FALSE(welcome->showsMark());
    EXPECT_EQ(staged, std::vector<QString>{QStringLiteral("miso")});
    EXPECT_TRUE(chat.durations.asked.empty()) << "a clip's length was read on the GUI thread";
}

TEST_F(ChatsDetailTest, AChatFetchedBeforeEvenEmptyIsNotFetchedAgainAndAnotherOpensWithItsLoadingState)
{
    scriptChat(QStringLiteral("c2"), "[]");
    fetched(QStringLiteral("c2"));
    const std::size_t before = chatRequests();
    chat.chats.setCurrentConversationID(std::nullopt);
    ChatsDetail& pane = shown();
    chat.chats.setCurrentConversationID(QStringLiteral("c2"));
    // The wait is the check: a fetch would reach the service within it.
    EXPECT_FALSE(spinUntil([&] { return chatRequests() > before; }, 100)) << "the empty chat was fetched again";
    EXPECT_EQ(pane.content(), Content::welcome);
    EXPECT_EQ(pane.title().text(), QStringLiteral("Trip"));

    scriptChat(QStringLiteral("c3"), R"([{"id":"m1","role":"user","text":"Hello","createdAt":"2026-03-02T09:00:00Z"}])");
    chat.chats.setCurrentConversationID(QStringLiteral("c3"));
    EXPECT_EQ(pane.content(), Content::opening);
    ASSERT_TRUE(spinUntil([&] { return pane.content() == Content::transcript; }));
    EXPECT_EQ(chatRequests(), before + 1);
}

TEST_F(ChatsDetailTest, ALoadErrorFillsThePaneOnlyWhileTheOpenChatHasNothingToShow)
{
    scriptChat(QStringLiteral("c1"), R"([{"id":"m1","role":"user","text":"Hello","createdAt":"2026-03-02T09:00:00Z"}])");
    fetched(QStringLiteral("c1"));
    chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/c4"), {503, "{}"});
    chat.chats.setCurrentConversationID(std::nullopt);
    ChatsDetail& pane = shown();
    chat.chats.setCurrentConversationID(QStringLiteral("c4"));
    ASSERT_TRUE(spinUntil([&] { return pane.content() == Content::loadError; }));
    auto* error = qobject_cast<NemiEmptyState*>(pane.contentView());
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->actionButton(), nullptr);
    EXPECT_EQ(error->actionButton()->text(), QStringLiteral("Retry"));
    EXPECT_EQ(pane.composerArea().notice(), nullptr) << "the error shows once, full size";

    // The same error over a chat with messages: only the notice.
    chat.chats.setCurrentConversationID(QStringLiteral("c1"));
    chat.chats.setError(ConversationStore::unreachableText());
    EXPECT_EQ(pane.content(), Content::transcript);
    EXPECT_EQ(pane.composerArea().noticeKind(), ChatsPane::Notice::loadFailed);

    // Retry fetches the list, then the open chat.
    chat.harness.service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    const std::size_t before = chatRequests();
    pane.composerArea().notice()->actionButton()->click();
    EXPECT_EQ(pane.composerArea().notice(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return chatRequests() == before + 2 && !chat.chats.loadingConversation(); }));
    const auto& requests = chat.harness.service.requests();
    EXPECT_EQ(requests[requests.size() - 2].path, QStringLiteral("/v1/conversations"));
    EXPECT_EQ(requests.back().path, QStringLiteral("/v1/conversations/c1"));
}

TEST_F(ChatsDetailTest, AQuestionInANewChatThinksThenTypesUntilAnAnswerIsLastAndKeepsWhatWasTypedMeanwhile)
{
    ChatsDetail& pane = shown();
    pane.composerArea().field().setText(QStringLiteral("  Plan a trip\n"));
    pane.composer().send();
    ASSERT_EQ(chat.harness.session.starts.size(), 1U);
    EXPECT_EQ(chat.harness.session.starts[0].first, QStringLiteral("Plan a trip"));
    EXPECT_EQ(pane.composerArea().field().text(), QString());
    EXPECT_EQ(pane.content(), Content::thinking);
    EXPECT_EQ(pane.composerArea().stopButton()->isVisibleTo(&pane), true);

    // Typed while the service names the chat.
    pane.composerArea().field().setText(QStringLiteral("and museums"));
    EXPECT_EQ(chat.harness.model->drafts().text(std::nullopt), QStringLiteral("and museums"));
    chat.chats.conversationStarted(QStringLiteral("task-1"), QStringLiteral("c9"), QStringLiteral("Trip"));
    EXPECT_EQ(pane.content(), Content::transcript);
    EXPECT_EQ(pane.title().text(), QStringLiteral("Trip"));
    EXPECT_EQ(pane.composerArea().field().text(), QStringLiteral("and museums"));
    EXPECT_EQ(chat.harness.model->drafts().text(QStringLiteral("c9")), QStringLiteral("and museums"));
    EXPECT_FALSE(chat.harness.model->drafts().texts.contains(QStringLiteral("new-chat")));
    EXPECT_NE(pane.transcript().rowWidget(ChatTranscriptView::typingID), nullptr);

    // The answer's first (empty) piece ends the typing row; it types itself.
    chat.chats.agentMessage(QStringLiteral("task-1"), std::nullopt, QString());
    EXPECT_EQ(pane.transcript().rowWidget(ChatTranscriptView::typingID), nullptr);
    MessageRow* answer = pane.transcript().messageRow(ConversationStore::streamingID(QStringLiteral("task-1")));
    ASSERT_NE(answer, nullptr);
    EXPECT_NE(answer->typing(), nullptr);

    // Another chat brings its own draft, and back again.
    chat.harness.model->drafts().set(QStringLiteral("other"), QStringLiteral("c1"));
    chat.chats.setCurrentConversationID(QStringLiteral("c1"));
    EXPECT_EQ(pane.composerArea().field().text(), QStringLiteral("other"));
    chat.chats.setCurrentConversationID(QStringLiteral("c9"));
    EXPECT_EQ(pane.composerArea().field().text(), QStringLiteral("and museums"));
}

TEST_F(ChatsDetailTest, ARunEndingConfusedIsReportedOnceAndItsQuestionComesBack)
{
    ChatsDetail& pane = shown();
    pane.composerArea().field().setText(QStringLiteral("Play jazz"));
    pane.composer().send();
    chat.harness.model->agentChanged(AnimationName::confused);
    chat.harness.model->agentChanged(AnimationName::confused);
    EXPECT_EQ(chat.announcer.said, QStringList{ChatsPane::unreachableText()});
    EXPECT_EQ(pane.composerArea().noticeKind(), ChatsPane::Notice::sendFailed);
    EXPECT_EQ(pane.composerArea().field().text(), QStringLiteral("Play jazz")) << "the question came back";

    // Leaving and coming back reports again once the notice went.
    pane.composerArea().notice()->dismissButton()->click();
    chat.harness.model->agentChanged(std::nullopt);
    chat.harness.model->agentChanged(AnimationName::confused);
    EXPECT_EQ(chat.announcer.said.size(), 2);

    // Retry with an empty field asks the last question again.
    pane.composerArea().field().setText(QString());
    chat.harness.model->agentChanged(std::nullopt);
    pane.composerArea().notice()->actionButton()->click();
    ASSERT_EQ(chat.harness.session.starts.size(), 2U);
    EXPECT_EQ(chat.harness.session.starts[1].first, QStringLiteral("Play jazz"));
    EXPECT_EQ(pane.composerArea().notice(), nullptr);
}

TEST_F(ChatsDetailTest, ARefusedSendKeepsTheTextAndAnnouncesOnceUntilTheNoticeGoes)
{
    ChatsDetail& pane = shown();
    chat.harness.session.sendFails = true;
    pane.composerArea().field().setText(QStringLiteral("Hello"));
    pane.composer().send();
    chat.harness.model->agentChanged(std::nullopt);
    pane.composer().send();
    EXPECT_EQ(pane.composerArea().field().text(), QStringLiteral("Hello"));
    EXPECT_EQ(chat.announcer.said, QStringList{ChatsPane::unreachableText()});
}

TEST_F(ChatsDetailTest, StopCancelsTheTaskUnpausesTheCatAndEndsItsStrikes)
{
    ChatsDetail& pane = shown();
    chat.harness.model->setPaused(true);
    chat.harness.model->agentChanged(AnimationName::working);
    ASSERT_TRUE(pane.composerArea().stopButton()->isVisibleTo(&pane));
    EXPECT_EQ(pane.composerArea().stopButton()->toolTip(), QStringLiteral("Stop (Ctrl+Alt+Super+.)"));
    pane.composerArea().stopButton()->click();
    EXPECT_EQ(chat.harness.session.cancels, 1);
    EXPECT_FALSE(chat.harness.model->paused());
    EXPECT_FALSE(chat.harness.desktopCat.paused);
    EXPECT_EQ(chat.harness.desktopCat.strikesEnded, std::vector<StrikeOutcome>{StrikeOutcome::cancelled});
}

TEST_F(ChatsDetailTest, SignedOutTheCardAsksToSignInAndTheComposerWaits)
{
    ChatsDetail& pane = shown();
    chat.harness.model->account().signOut();
    chat.harness.model->accountChanged();
    ASSERT_TRUE(spinUntil([&] { return !chat.harness.model->signedIn(); }));
    EXPECT_EQ(pane.content(), Content::signedOut);
    // The card's parts stand apart, however its text wraps.
    pane.resize(760, 620);
    QApplication::sendPostedEvents();
    auto* card = qobject_cast<SignedOutCard*>(pane.contentView());
    ASSERT_NE(card, nullptr);
    const auto placed = [card](QWidget* part) { return QRect(part->mapTo(card, QPoint()), part->size()); };
    const QList<NemiText*> texts = card->findChildren<NemiText*>();
    ASSERT_EQ(texts.size(), 2);
    const QRect mark = placed(card->findChild<NemiMark*>());
    EXPECT_EQ(mark.size(), QSize(120, 120));
    EXPECT_LE(mark.bottom(), placed(texts[0]).top()) << "the mark covers the title";
    EXPECT_LE(placed(texts[0]).bottom(), placed(texts[1]).top());
    EXPECT_LE(placed(texts[1]).bottom(), placed(card->signInButton()).top());
    EXPECT_FALSE(pane.composerArea().field().isEnabled());
    EXPECT_EQ(pane.composerArea().field().placeholder(), QStringLiteral("Sign in to chat with Nemi."));
    ASSERT_TRUE(pane.composerArea().signInButton()->isVisibleTo(&pane));

    // During onboarding the button does nothing.
    chat.harness.model->setShowsOnboarding(true);
    pane.composerArea().signInButton()->click();
    EXPECT_FALSE(chat.harness.model->showsSignIn());
    chat.harness.model->setShowsOnboarding(false);
    pane.composerArea().signInButton()->click();
    EXPECT_TRUE(chat.harness.model->showsSignIn());
}

} // namespace
} // namespace nemi

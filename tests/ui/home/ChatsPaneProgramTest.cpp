// The Chats pane over the program's own pieces: the stand-in service and
// its socket, the real agent client, session, chat store and model, on a
// private X server. A person asks in a new chat and the answer streams in;
// an empty chat shows the active cat live on the program's stage.

#include "app/LiveApp.h"
#include "render/ClipCatRenderer.h"
#include "ui/chat/ChatTextView.h"
#include "ui/chat/ReplyText.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiText.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/ComposerArea.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/design/StillPicture.h"
#include "support/platform/RecordingAnnouncer.h"
#include "support/program/ProgramTest.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class ChatsPaneProgramTest : public test::ProgramTest {
protected:
    // The pane over the program's pieces, its live cat stages among them.
    static ChatsDetail::Parts paneOver(LiveApp& app, Announcer& announcer)
    {
        return {
            .model = app.model(),
            .conversations = app.conversations(),
            .store = app.catStore(),
            .clips = app.clipLoader(),
            .design = app.design(),
            .announcer = announcer,
            .makeStage = app.catStages(),
            .now = [] { return QDateTime::currentDateTime(); },
        };
    }

    // The pane in a window of its own, shown and given the keyboard.
    bool shownActive(ChatsDetail& pane)
    {
        pane.resize(900, 700);
        pane.show();
        pane.activateWindow();
        return processEventsUntil([&] { return pane.windowHandle() && pane.windowHandle()->isExposed(); });
    }

    // The pane as it draws itself, under $NEMI_SCREENSHOTS when that is set,
    // once drawn and done moving.
    static void keepScreenshot(QWidget& window, const QString& name)
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            test::processEventsUntilStill([&] { return window.grab().toImage(); });
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
    }
    // The same in the light and the dark scheme, as NAME and NAME-dark; the
    // program is left light.
    static void keepInBothSchemes(LiveApp& app, QWidget& window, const QString& name)
    {
        keepScreenshot(window, name);
        app.model().setAppearance(AppearanceChoice::dark);
        keepScreenshot(window, name + QStringLiteral("-dark"));
        app.model().setAppearance(AppearanceChoice::light);
    }
};

TEST_F(ChatsPaneProgramTest, AQuestionInANewChatBecomesItsTranscriptAndTheAnswerStreamsIntoIt)
{
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    service->script(QStringLiteral("PATCH"), QStringLiteral("/v1/conversations/c1"), {200, "{}"});
    service->script(QStringLiteral("DELETE"), QStringLiteral("/v1/conversations/c1"), {200, "{}"});
    // Not a first start: onboarding would open the home window and take the keyboard.
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-pane"), Start::returning);
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;

    test::RecordingAnnouncer announcer;
    ChatsDetail pane(paneOver(app, announcer));
    ASSERT_TRUE(shownActive(pane));
    ASSERT_EQ(pane.content(), ChatsPane::Content::welcome);
    const QString cat = app.model().activeCatName();
    keepScreenshot(pane, QStringLiteral("chats-welcome"));

    QWidget* field = pane.composerArea().field().editor();
    ASSERT_TRUE(processEventsUntil([&] { return field->hasFocus(); })) << "the field has the keyboard";
    QTest::keyClicks(field, QStringLiteral("Plan a trip to Oslo"));
    QTest::keyClick(field, Qt::Key_Return);
    QString task;
    ASSERT_TRUE(processEventsUntil([&] {
        task = agent->startedTask(QStringLiteral("Plan a trip to Oslo")).value_or(QString());
        return !task.isEmpty();
    })) << "no task.start with the prompt";
    const auto send = [&](const QString& type, const QString& fields) {
        agent->sendText(QStringLiteral(R"({"v":1,"type":"%1","task":"%2",%3})").arg(type, task, fields));
    };
    send(QStringLiteral("agent.state"), QStringLiteral(R"("state":"thinking","label":"")"));
    ASSERT_TRUE(processEventsUntil([&] { return pane.content() == ChatsPane::Content::thinking; }));

    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, R"({"conversations":[{"id":"c1","title":"Trip","updatedAt":"2026-03-02T10:00:00Z","preview":"p"}]})"});
    send(QStringLiteral("agent.conversation"), QStringLiteral(R"("conversation":"c1","title":"Trip")"));
    ASSERT_TRUE(processEventsUntil([&] { return pane.content() == ChatsPane::Content::transcript; }));
    EXPECT_EQ(pane.title().text(), QStringLiteral("Trip"));
    EXPECT_NE(pane.transcript().rowWidget(ChatTranscriptView::typingID), nullptr);

    const QString answerID = ConversationStore::streamingID(task);
    const auto shows = [&](const QString& text) {
        return processEventsUntil([&] {
            MessageRow* row = pane.transcript().messageRow(answerID);
            return row && row->reply() && row->reply()->text() == text;
        });
    };
    const auto caretAtBottom = [&] {
        MessageRow* row = pane.transcript().messageRow(answerID);
        ChatTextView* holder = row->reply()->caretHolder();
        if (!holder || !holder->caretRect()) {
            return false;
        }
        const QRect caret = holder->caretRect()->toAlignedRect().translated(holder->mapTo(&pane.transcript(), QPoint()));
        return pane.transcript().rect().contains(caret) && pane.transcript().atBottom();
    };
    QString answer = QStringLiteral("Oslo in spring: ");
    send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":"Oslo in spring: ")"));
    ASSERT_TRUE(shows(answer));
    EXPECT_EQ(pane.transcript().rowWidget(ChatTranscriptView::typingID), nullptr);
    EXPECT_TRUE(caretAtBottom());
    for (int piece = 0; piece < 40; ++piece) {
        const QString words = QStringLiteral("fjords and museums %1, ").arg(piece);
        answer += words;
        send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":"%1")").arg(words));
    }
    ASSERT_TRUE(shows(answer));
    EXPECT_TRUE(caretAtBottom()) << "the caret stays in view as the answer grows";
    EXPECT_TRUE(announcer.said.isEmpty()) << "nothing said while it streams";

    answer += QStringLiteral("\n\n```\nlet plan = trip(\"Oslo\")\n```");
    send(QStringLiteral("agent.message"), QStringLiteral(R"("text":%1)").arg(
        QString::fromUtf8(QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    send(QStringLiteral("task.done"), QStringLiteral(R"("summary":"","conversation":"c1")"));
    ASSERT_TRUE(processEventsUntil([&] { return !announcer.said.isEmpty(); }));
    // The wait is the check: a second announcement would come within it.
    EXPECT_FALSE(processEventsUntil([&] { return announcer.said.size() > 1; }, 300))
        << "announced once: " << announcer.said.join(u'|').toStdString();
    EXPECT_EQ(announcer.said.front(), cat + QStringLiteral(" replied. ") + answer.left(140));
    keepInBothSchemes(app, pane, QStringLiteral("chats-code-well"));

    // A rename retitles the header; deleting the open chat leaves a new chat.
    app.model().renameChat(QStringLiteral("c1"), QStringLiteral("Oslo in spring"));
    EXPECT_TRUE(processEventsUntil([&] { return pane.title().text() == u"Oslo in spring"; }));
    bool deleted = false;
    app.conversations().deleteConversation(QStringLiteral("c1"), [&] { deleted = true; });
    ASSERT_TRUE(processEventsUntil([&] { return deleted; }));
    EXPECT_EQ(pane.content(), ChatsPane::Content::welcome);
    EXPECT_EQ(pane.title().text(), QStringLiteral("New chat"));
}

// Against nemi-standin's service, as a person tries it: a chat asked in the
// pane is renamed on the service, a deletion taken back with the toast's
// Undo never reaches it, and one let go removes the chat there too.
TEST_F(ChatsPaneProgramTest, AgainstTheStandInAChatIsRenamedDeletedAndADeletionUndoneOnTheService)
{
    ASSERT_NO_FATAL_FAILURE(startScriptedService(QStringLiteral("when *\nsay Fjords.\n")));
    const auto saidAbout = [&](const QString& chat, const QString& what) {
        return std::any_of(said.begin(), said.end(),
            [&](const QString& line) { return line == QStringLiteral("chat ") + chat + u' ' + what; });
    };
    const std::unique_ptr<LiveApp> launched = launchApp(Start::returning);
    LiveApp& app = *launched;
    ASSERT_TRUE(signIn(app, QStringLiteral("mia@example.test")));

    test::RecordingAnnouncer announcer;
    ChatsDetail pane(paneOver(app, announcer));
    ASSERT_TRUE(shownActive(pane));
    QWidget* field = pane.composerArea().field().editor();
    ASSERT_TRUE(processEventsUntil([&] { return field->hasFocus(); })) << "the field has the keyboard";
    QTest::keyClicks(field, QStringLiteral("Plan a trip to Oslo"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] {
        return !app.model().agentBusy() && app.conversations().conversations().size() == 1;
    })) << "the answer never came";
    const QString chat = app.conversations().conversations().front().id;

    app.model().renameChat(chat, QStringLiteral("Oslo in spring"));
    ASSERT_TRUE(processEventsUntil([&] { return saidAbout(chat, QStringLiteral("renamed Oslo in spring")); }));
    // The service's list says so, and the pane with it.
    app.conversations().refreshList();
    ASSERT_TRUE(processEventsUntil([&] { return !app.conversations().loadingList(); }));
    ASSERT_EQ(app.conversations().conversations().size(), 1u);
    EXPECT_EQ(app.conversations().conversations().front().title, QStringLiteral("Oslo in spring"));
    EXPECT_FALSE(app.conversations().error().has_value());
    EXPECT_TRUE(processEventsUntil([&] { return pane.title().text() == u"Oslo in spring"; }));

    // Deleted, then taken back with the toast's Undo.
    const auto toast = [&] { return app.toastCenter().current(); };
    app.model().deleteChat(chat);
    ASSERT_TRUE(processEventsUntil([&] { return toast() && toast()->actionTitle == QStringLiteral("Undo"); }));
    app.toastCenter().perform(toast()->id);
    EXPECT_TRUE(app.model().pendingChatDeletes().empty());
    // Deleted again, and the toast let go.
    app.model().deleteChat(chat);
    ASSERT_TRUE(processEventsUntil([&] { return toast() && toast()->actionTitle == QStringLiteral("Undo"); }));
    EXPECT_FALSE(saidAbout(chat, QStringLiteral("deleted"))) << "held back while it can be undone";
    app.toastCenter().dismiss(toast()->id);
    ASSERT_TRUE(processEventsUntil([&] { return app.model().pendingChatDeletes().empty(); }));
    EXPECT_TRUE(saidAbout(chat, QStringLiteral("deleted")));
    EXPECT_FALSE(app.conversations().actionNotice().has_value()) << "no \"Couldn't delete\"";
    app.conversations().refreshList();
    ASSERT_TRUE(processEventsUntil([&] { return !app.conversations().loadingList(); }));
    EXPECT_TRUE(app.conversations().conversations().empty()) << "the service still lists it";
}

TEST_F(ChatsPaneProgramTest, TheWelcomeShowsTheActiveCatLiveOnTheProgramsStage)
{
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    // Not a first start: onboarding would open the home window and take the keyboard.
    const std::unique_ptr<LiveApp> launched = launchConnected(
        QStringLiteral("tok-stage"), Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;

    test::RecordingAnnouncer announcer;
    ChatsDetail pane(paneOver(app, announcer));
    pane.resize(900, 700);
    pane.show();
    ASSERT_TRUE(processEventsUntil([&] { return pane.windowHandle() && pane.windowHandle()->isExposed(); }));
    ASSERT_EQ(pane.content(), ChatsPane::Content::welcome);
    auto* welcome = qobject_cast<ChatWelcome*>(pane.contentView());
    ASSERT_NE(welcome, nullptr);
    auto* stage = qobject_cast<LiveCatStage*>(welcome->stage());
    ASSERT_NE(stage, nullptr) << "the built-in cat stands on a live stage, not the mark";
    EXPECT_EQ(stage->cardRect().size(), QSizeF(ChatWelcome::stageSize));
    EXPECT_EQ(stage->accessibleLabel(), app.model().activeCatName() + QStringLiteral(", your cat"));

    // The program's decoder draws the cat, and its clock moves it on.
    ASSERT_TRUE(processEventsUntil([&] {
        const ClipCatRenderer* renderer = stage->cat().stage().renderer();
        return renderer && renderer->picture() == CatPicture::full;
    }, 60000));
    EXPECT_EQ(stage->cat().status(), LiveCatStatus::showing);
    const double advanced = stage->cat().stage().renderer()->clock();
    EXPECT_TRUE(processEventsUntil([&] { return stage->cat().stage().renderer()->clock() - advanced > 0.2; }));
    keepInBothSchemes(app, pane, QStringLiteral("chats-welcome-live"));

    stage->greet();
    EXPECT_EQ(stage->cat().stage().animation(), AnimationName::celebrate);
}

} // namespace
} // namespace nemi

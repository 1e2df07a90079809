// A finished answer left on screen costs the GUI thread what a short one
// does, however long it is: its text is drawn from what is in view, kept
// shaped, so the home window's drifting backdrop, which repaints four times
// a second while the window is active, shapes nothing again. The GUI
// thread's processor time over half a minute at rest with a short answer,
// then with a megabyte, in the active home window's Chats tab and in the
// chat bar.

#include "app/LiveApp.h"
#include "chat/ConversationStore.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ReplyText.h"
#include "ui/chat/RowView.h"
#include "ui/chat/TranscriptView.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/ComposerArea.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/MessageRow.h"

#include "support/program/ProgramTest.h"
#include "support/program/ServiceTask.h"
#include "support/program/TestBounds.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class AnswerAtRestProgramTest : public test::ProgramTest {
protected:
    // The task the prompt just typed started, its answer coming in a chat.
    std::optional<test::ServiceTask> started(const QString& prompt)
    {
        QString task;
        if (!processEventsUntil([&] {
                task = agent->startedTask(prompt).value_or(QString());
                return !task.isEmpty();
            })) {
            return std::nullopt;
        }
        test::ServiceTask answering(*agent, task);
        answering.working(conversation);
        return answering;
    }

    // The answer sent in pieces, as a model streams one, then the task's
    // end; whether the shown text became the whole answer and the agent
    // came to rest.
    bool answerWith(const test::ServiceTask& task, const QString& answer, const std::function<QString()>& shown)
    {
        constexpr qsizetype pieceLength = 2048;
        for (qsizetype from = 0; from < answer.size(); from += pieceLength) {
            task.delta(answer.mid(from, pieceLength));
        }
        task.whole(answer);
        task.done(conversation);
        return processEventsUntil(
            [&] { return shown() == answer && !launched_->model().agentBusy(); }, test::bounds::megabyteShown);
    }

    // The GUI thread's processor time over half a minute at rest, once the
    // last paints are over.
    std::chrono::milliseconds restingTime(const std::string& what)
    {
        test::processorTimeAtRest(2s);
        return test::restingTime(what, 30s);
    }

    // A short answer asked for where `ask` asks and read at rest, then a
    // megabyte: at rest, the megabyte costs about what the short answer did.
    // `where` names the place in the figures; `settled` holds before each
    // reading when given.
    void expectLongCostsWhatShortDoes(const std::function<std::optional<test::ServiceTask>(const QString&)>& ask,
        const std::function<QString()>& shown, const std::string& where, const std::function<bool()>& settled = {})
    {
        const std::optional<test::ServiceTask> first = ask(QStringLiteral("Why does the release build fail?"));
        ASSERT_TRUE(first);
        ASSERT_TRUE(answerWith(*first, shortAnswer, shown)) << "the short answer was not shown whole";
        ASSERT_TRUE(!settled || settled());
        const std::chrono::milliseconds atShort = restingTime("short answer in " + where);

        const std::optional<test::ServiceTask> second = ask(QStringLiteral("And in more detail?"));
        ASSERT_TRUE(second);
        ASSERT_TRUE(answerWith(*second, longAnswer, shown)) << "the megabyte was not shown whole";
        ASSERT_TRUE(!settled || settled());
        const std::chrono::milliseconds atLong = restingTime("a megabyte in " + where);
        EXPECT_LE(atLong, test::bounds::restingGuiMostTime);
        EXPECT_LE(atLong, atShort + test::bounds::restingLongOverShort)
            << "a megabyte at rest costs more than a short answer";
    }

    const QString conversation = QStringLiteral("c1");
    const QString shortAnswer = test::writtenAnswer(600);
    const QString longAnswer = test::writtenAnswer(1024 * 1024);
    std::unique_ptr<LiveApp> launched_;
};

TEST_F(AnswerAtRestProgramTest, AMegabyteAtRestInTheChatsTabCostsWhatAShortAnswerDoes)
{
    launched_ = launchConnected(QStringLiteral("tok-rest"));
    ASSERT_TRUE(launched_);
    HomeWindow* window = shownHomeWindow(*launched_, HomeTab::chats);
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    const NemiBackground* backdrop = nullptr;
    for (const NemiBackground* found : window->findChildren<NemiBackground*>()) {
        backdrop = found->drawsBlobs() ? found : backdrop;
    }
    ASSERT_NE(backdrop, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return backdrop->isDrifting(); })) << "the home window is not active";
    auto* chats = window->findChild<ChatsDetail*>();
    ASSERT_NE(chats, nullptr);
    const auto ask = [&](const QString& prompt) {
        QWidget* field = chats->composerArea().field().editor();
        field->setFocus();
        QTest::keyClicks(field, prompt);
        QTest::keyClick(field, Qt::Key_Return);
        return started(prompt);
    };
    const auto shown = [&] {
        const std::vector<ChatMessage>& messages = launched_->conversations().currentMessageList();
        MessageRow* row = messages.empty() ? nullptr : chats->transcript().messageRow(messages.back().id);
        return row && row->reply() && row->reply()->showsAll() ? row->reply()->text() : QString();
    };
    expectLongCostsWhatShortDoes(ask, shown, "the Chats tab", [&] { return backdrop->isDrifting(); });
}

TEST_F(AnswerAtRestProgramTest, AMegabyteAtRestInTheChatBarCostsWhatAShortAnswerDoes)
{
    launched_ = launchConnected(QStringLiteral("tok-rest"));
    ASSERT_TRUE(launched_);
    ChatBarSurface* surface = nullptr;
    const auto ask = [&](const QString& prompt) {
        surface = &askInTheChatBar(*launched_, prompt);
        return started(prompt);
    };
    const auto shown = [&] {
        const std::vector<RowView*>& rows = surface->transcript()->rowViews();
        ReplyText* reply = rows.empty() ? nullptr : rows.back()->reply();
        return reply && reply->showsAll() ? reply->text() : QString();
    };
    expectLongCostsWhatShortDoes(ask, shown, "the chat bar");
}

} // namespace
} // namespace nemi

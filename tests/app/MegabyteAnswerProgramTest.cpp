// A long answer must never freeze the program: 1 MB streamed into the open
// Chats tab is shown whole while the GUI thread keeps its time and the
// program's memory grows with the text, not many times over it.

#include "app/LiveApp.h"
#include "chat/ConversationStore.h"
#include "ui/chat/ReplyText.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/ComposerArea.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/MessageRow.h"

#include "support/program/GuiTimerWatch.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>

namespace nemi {
namespace {

// An answer as an agent writes a long one: paragraphs of prose with strong
// words, inline code and links, and a fenced code block every few of them.
QString writtenAnswer(qsizetype length)
{
    const QString paragraph = QStringLiteral(
        "I looked through **the project folder** and found that `build.sh` still points at the old "
        "toolchain, so the release step picks up the wrong compiler. See [the notes](https://example.org/notes) "
        "for why the cache has to be cleared as well.\n\n");
    const QString code = QStringLiteral("```sh\nexport CC=gcc-12\nrm -rf build/release\ncmake -S . -B build/release\n```\n\n");
    QString answer;
    for (int index = 0; answer.size() < length; ++index) {
        answer += index % 6 == 5 ? code : paragraph;
    }
    answer.truncate(length);
    return answer.trimmed();
}

class MegabyteAnswerProgramTest : public test::ProgramTest {
protected:
    // Signs in to the stand-in with the home window on the Chats tab, asks
    // from its composer and starts the answer with a few words; false when
    // any of it did not come.
    bool startAnswer()
    {
        launched_ = launchConnected(QStringLiteral("tok-long"));
        if (!launched_) {
            return false;
        }
        HomeWindow* window = shownHomeWindow(*launched_, HomeTab::chats);
        chats_ = window ? window->findChild<ChatsDetail*>() : nullptr;
        if (!chats_) {
            return false;
        }
        QWidget* field = chats_->composerArea().field().editor();
        field->setFocus();
        const QString prompt = QStringLiteral("Why does the release build fail?");
        QTest::keyClicks(field, prompt);
        QTest::keyClick(field, Qt::Key_Return);
        if (!processEventsUntil([&] {
                task_ = agent->startedTask(prompt).value_or(QString());
                return !task_.isEmpty();
            })) {
            return false;
        }
        send(QStringLiteral("agent.state"), QStringLiteral("state"), QStringLiteral("working"));
        send(QStringLiteral("agent.conversation"), QStringLiteral("conversation"), QStringLiteral("c1"));
        if (!processEventsUntil([&] { return launched_->conversations().currentConversationID() == u"c1"; })) {
            return false;
        }
        send(message, delta, opening);
        return processEventsUntil([&] { return !shown().isEmpty(); });
    }

    // A frame of the task, of a type, with one field of text.
    void send(const QString& type, const QString& key, const QString& value)
    {
        const QJsonObject frame{{QStringLiteral("v"), 1}, {QStringLiteral("type"), type},
            {QStringLiteral("task"), task_}, {key, value}};
        agent->sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }

    // What the answer's row in the Chats tab has laid out and shows.
    QString shown() const
    {
        const std::vector<ChatMessage>& messages = launched_->conversations().currentMessageList();
        MessageRow* row = messages.empty() ? nullptr : chats_->transcript().messageRow(messages.back().id);
        return row && row->reply() ? row->reply()->shownText() : QString();
    }

    // Waits for the whole answer on screen and its last paint, then checks
    // the GUI timer and the memory the answer added.
    void expectShownInTime(const QString& answer, const test::GuiTimerWatch& watch, double before,
        std::chrono::milliseconds lateBound = test::bounds::guiMostLate)
    {
        EXPECT_TRUE(processEventsUntil([&] { return shown() == answer; }, 120000))
            << "shows " << shown().size() << " of " << answer.size() << " characters";
        // The last paint and any work it left.
        processEventsUntil([] { return false; }, 500);
        const double grown = test::residentMB() - before;
        EXPECT_LE(watch.worstLateness(), lateBound);
        EXPECT_LE(grown, test::bounds::megabyteAnswerMostGrowthMB);
        RecordProperty("grown MB", std::to_string(grown));
        RecordProperty("worst late ms", std::to_string(watch.worstLateness().count()));
        std::cout << "grew " << grown << " MB; GUI timer late at worst " << watch.worstLateness().count() << " ms\n";
    }

    const QString message = QStringLiteral("agent.message");
    const QString delta = QStringLiteral("delta");
    const QString opening = QStringLiteral("Here is what I found. ");
    std::unique_ptr<LiveApp> launched_;
    ChatsDetail* chats_ = nullptr;
    QString task_;
};

// 1 MB in pieces of 2 KB, sent at once, then the whole text: the Chats tab
// ends up showing all of it, a timer on the GUI thread is never kept waiting
// long, and the program's resident memory stays within the bound above.
TEST_F(MegabyteAnswerProgramTest, AMegabyteAnswerIsShownWholeInTheChatsTabWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    const QString answer = opening + writtenAnswer(1024 * 1024);
    const double before = test::residentMB();
    const test::GuiTimerWatch watch;
    constexpr qsizetype pieceLength = 2048;
    for (qsizetype from = opening.size(); from < answer.size(); from += pieceLength) {
        send(message, delta, answer.mid(from, pieceLength));
    }
    send(message, QStringLiteral("text"), answer);
    expectShownInTime(answer, watch, before);
    keepInBothSchemes(*launched_, QStringLiteral("chats-long-answer"));
}

// The same megabyte as one piece: it is laid out in steps across turns of
// the event loop, never in one go, and still ends up shown whole.
TEST_F(MegabyteAnswerProgramTest, AMegabyteInOnePieceIsShownInStepsWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    const QString answer = opening + writtenAnswer(1024 * 1024);
    const double before = test::residentMB();
    const test::GuiTimerWatch watch;
    send(message, delta, answer.sliced(opening.size()));
    expectShownInTime(answer, watch, before, test::bounds::onePieceMostLate);
    // Each step measured the row again: it is as tall as all of the text,
    // and the chat, at its bottom before, still shows its end.
    const std::vector<ChatMessage>& messages = launched_->conversations().currentMessageList();
    MessageRow* row = chats_->transcript().messageRow(messages.back().id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
    EXPECT_TRUE(chats_->transcript().atBottom());
    keepInBothSchemes(*launched_, QStringLiteral("chats-one-piece-answer"));
}

} // namespace
} // namespace nemi

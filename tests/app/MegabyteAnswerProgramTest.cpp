// A long answer must never freeze the program: 1 MB streamed into the open
// Chats tab is shown whole while the GUI thread keeps its time and the
// program's memory grows with the text, not many times over it.

#include "ui/chat/ChatTextView.h"

#include "support/program/ChatsTabAnswer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class MegabyteAnswerProgramTest : public test::ChatsTabAnswerTest {};

// 1 MB in pieces of 2 KB, sent at once, then the whole text: the Chats tab
// ends up showing all of it, a timer on the GUI thread is never kept waiting
// long, and the program's resident memory stays within its bound. Then a
// drag across the answer's end selects what it passes over, the GUI thread
// still on time.
TEST_F(MegabyteAnswerProgramTest, AMegabyteAnswerIsShownWholeInTheChatsTabWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    const QString answer = opening + test::writtenAnswer(1024 * 1024);
    const double before = test::residentMB();
    constexpr qsizetype pieceLength = 2048;
    for (qsizetype from = opening.size(); from < answer.size(); from += pieceLength) {
        task_->delta(answer.mid(from, pieceLength));
    }
    task_->whole(answer);
    // Watched from once the stand-in, on this thread, has written its frames:
    // the program reads them only in the turns that follow.
    const test::GuiTimerWatch watch;
    expectShownInTime(answer, watch, 120s, test::bounds::guiMostLate, before, test::bounds::megabyteAnswerMostGrowthMB);
    keepInBothSchemes(*launched_, QStringLiteral("chats-long-answer"));

    // The last prose block in view, dragged over from its top to its end.
    MessageRow* row = answerRow();
    ASSERT_NE(row, nullptr);
    ChatTextView* text = nullptr;
    for (std::size_t index = row->reply()->blockCount(); index-- > 0 && !text;) {
        text = qobject_cast<ChatTextView*>(row->reply()->blockView(index));
    }
    ASSERT_NE(text, nullptr);
    const QRect inView = text->visibleRegion().boundingRect();
    ASSERT_FALSE(inView.isEmpty());
    const test::GuiTimerWatch dragWatch;
    QTest::mousePress(text, Qt::LeftButton, Qt::NoModifier, inView.topLeft() + QPoint(1, 1));
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = inView.topLeft() + (inView.bottomRight() - inView.topLeft()) * step / 10;
        QMouseEvent move(QEvent::MouseMove, at, text->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(text, &move);
        processEventsUntil([] { return false; }, 20);
    }
    QTest::mouseRelease(text, Qt::LeftButton, Qt::NoModifier, inView.bottomRight());
    EXPECT_GT(text->selectedText().size(), 100) << "the drag selected nothing";
    EXPECT_TRUE(text->text().contains(text->selectedText()));
    EXPECT_LE(dragWatch.worstLateness(), test::bounds::guiMostLate);
}

// The same megabyte as one piece: it is laid out in steps across turns of
// the event loop, never in one go, and still ends up shown whole.
TEST_F(MegabyteAnswerProgramTest, AMegabyteInOnePieceIsShownInStepsWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    const QString answer = opening + test::writtenAnswer(1024 * 1024);
    const double before = test::residentMB();
    task_->delta(answer.sliced(opening.size()));
    const test::GuiTimerWatch watch;
    expectShownInTime(answer, watch, 120s, test::bounds::onePieceMostLate, before, test::bounds::megabyteAnswerMostGrowthMB);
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

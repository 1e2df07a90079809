// A long answer must never freeze the program: 1 MB streamed into the open
// Chats tab is shown whole while the GUI thread keeps its time and the
// program's memory grows with the text, not many times over it.

#include "ui/chat/ChatTextView.h"
#include "ui/design/ShownPart.h"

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

// The megabyte shown whole, then the home window resized as a person does:
// to a few widths at once, then its edge dragged through many. The GUI
// thread keeps its time throughout: what is in view is laid out at each new
// width at once, the rest in later turns. Once at rest the answer is as a
// fresh row lays it out at the last width, and its end is in view.
TEST_F(MegabyteAnswerProgramTest, ResizingTheHomeWindowLaysAMegabyteOutInStepsWhileTheGuiKeepsTime)
{
    ASSERT_TRUE(startAnswer()) << "the answer did not start in the Chats tab";
    const QString answer = opening + test::writtenAnswer(1024 * 1024);
    task_->delta(answer.sliced(opening.size()));
    task_->whole(answer);
    ASSERT_TRUE(processEventsUntil([&] { return showsWhole(answer); }, static_cast<int>(test::bounds::megabyteShown.count())));
    processEventsUntil([] { return false; }, 500);

    // A fresh row of the same message, laid out whole at the width the
    // answer's row has once the window is at its last width: what the
    // answer's row must come to once at rest there.
    // The widths run from the window's narrowest to where the transcript's
    // column reaches its widest.
    QWidget* window = chats_->window();
    const int narrowest = window->minimumWidth();
    const int height = window->height();
    const int rest = narrowest + 100;
    ASSERT_NE(answerRow(), nullptr);
    const int widthBefore = answerRow()->width();
    window->resize(rest, height);
    ASSERT_TRUE(processEventsUntil([&] { return answerRow() && answerRow()->width() != widthBefore; }))
        << "the answer's row keeps its width in a narrower window";
    const int rowWidth = answerRow()->width();
    // At that width from the first, and shown and measured whole there: the
    // program's paced work all done.
    MessageRow fresh(launched_->design(), [](const QString&) {}, QLocale());
    fresh.resize(rowWidth, fresh.height());
    fresh.setInputs(answerRow()->inputs());
    ASSERT_TRUE(processEventsUntil([&] { return fresh.reply()->showsAll() && launched_->design().pacer().waiting() == 0; },
        static_cast<int>(test::bounds::megabyteShown.count())));
    const int freshHeight = fresh.heightForWidth(rowWidth);
    window->resize(narrowest + 240, height);
    processEventsUntil([] { return false; }, 500);

    const test::GuiTimerWatch watch;
    for (const int width : {narrowest, narrowest + 200, narrowest + 60}) {
        window->resize(width, height);
        processEventsUntil([] { return false; }, 300);
    }
    // A drag: a few points wider every frame, then back narrower.
    for (int width = narrowest + 60; width <= narrowest + 240; width += 6) {
        window->resize(width, height);
        processEventsUntil([] { return false; }, 16);
    }
    for (int width = narrowest + 240; width >= narrowest; width -= 6) {
        window->resize(width, height);
        processEventsUntil([] { return false; }, 16);
    }
    window->resize(rest, height);
    const auto settled = [&] {
        MessageRow* row = answerRow();
        return row && row->width() == rowWidth && row->height() == freshHeight;
    };
    EXPECT_TRUE(processEventsUntil(settled, static_cast<int>(test::bounds::megabyteShown.count())))
        << "the answer's row is " << answerRow()->width() << " × " << answerRow()->height() << " (measures "
        << answerRow()->heightForWidth(answerRow()->width()) << "); a fresh one at " << rowWidth << " is "
        << freshHeight << " high";
    processEventsUntil([] { return false; }, 500);
    EXPECT_LE(watch.worstLateness(), test::bounds::guiMostLate);
    RecordProperty("worst late ms", std::to_string(watch.worstLateness().count()));
    std::cout << "resized; GUI timer late at worst " << watch.worstLateness().count() << " ms\n";

    // The chat follows its end: the last block is in view to its last line,
    // and where the reply says it ends.
    MessageRow* row = answerRow();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(chats_->transcript().atBottom());
    const ReplyText* reply = row->reply();
    ASSERT_GT(reply->blockCount(), 0u);
    QWidget* last = reply->blockView(reply->blockCount() - 1);
    EXPECT_EQ(last->geometry().bottom(), reply->height() - 1);
    const QRect lastShown = shownPart(*last);
    EXPECT_FALSE(lastShown.isEmpty()) << "the answer's end is out of view";
    EXPECT_EQ(lastShown.bottom(), last->height() - 1) << "the answer's last line is cut off";
    keepInBothSchemes(*launched_, QStringLiteral("chats-resized-answer"));
}

} // namespace
} // namespace nemi

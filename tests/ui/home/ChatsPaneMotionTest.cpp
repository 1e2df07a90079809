// How the Chats pane's parts come and go, stepped on the design's manual
// timers: a message that arrives on screen, the composer's control changing
// over, and the notice with its room; each also under reduced motion.

#include "model/AppModel.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/TransitionEffect.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsComposer.h"
#include "ui/home/ComposerArea.h"

#include "support/design/DesignApplication.h"
#include "ui/home/ChatsPaneHarness.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace nemi {
namespace {

using namespace std::chrono_literals;

const TransitionEffect* effectOn(const QWidget* widget)
{
    return widget ? dynamic_cast<const TransitionEffect*>(widget->graphicsEffect()) : nullptr;
}

// A signed-in pane over chat c1 holding `exchanges` questions and answers,
// on screen; reduced motion as asked.
struct ShownPane {
    explicit ShownPane(bool reducesMotion, int exchanges = 1)
    {
        EXPECT_TRUE(chat.harness.signIn(QStringLiteral("ada@example.org")));
        chat.design.accessibility.reduces = reducesMotion;
        chat.chats.setCurrentConversationID(QStringLiteral("c1"));
        for (int task = 0; task < exchanges; ++task) {
            const QString id = QStringLiteral("t%1").arg(task);
            chat.chats.taskStarted(id, QStringLiteral("Question %1").arg(task), QStringLiteral("c1"));
            chat.chats.agentMessage(id, QStringLiteral("Answer %1, with a few words.").arg(task), std::nullopt);
        }
        chat.pane().show();
    }

    ChatsDetail& pane() { return chat.pane(); }
    void advance(std::chrono::milliseconds by) { chat.design.timers.advance(by); }

    // The person asks again: the id of the question's row.
    QString ask(const QString& text)
    {
        chat.chats.taskStarted(QStringLiteral("next"), text, QStringLiteral("c1"));
        return chat.chats.currentMessageList().back().id;
    }

    QApplication& app = test::designApplication();
    test::ChatsPaneHarness chat;
};

TEST(ChatsPaneMotionTest, AMessageThatComesOnScreenGrowsInAsItFadesAndUnderReducedMotionOnlyFades)
{
    const struct {
        const char* name;
        bool reduces;
        double firstScale;
    } cases[] = {{"full motion", false, 0.9}, {"reduced motion", true, 1.0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ShownPane shown(each.reduces);
        ChatTranscriptView& transcript = shown.pane().transcript();
        const QString answered = shown.chat.chats.currentMessageList().back().id;
        ASSERT_NE(transcript.messageRow(answered), nullptr);
        EXPECT_EQ(effectOn(transcript.messageRow(answered)), nullptr) << "what was there as it came on screen moves";

        const QString asked = shown.ask(QStringLiteral("And then?"));
        const QPointer<MessageRow> row = transcript.messageRow(asked);
        ASSERT_NE(row, nullptr);
        const TransitionEffect* effect = effectOn(row);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->opacity(), 0.0);
        EXPECT_DOUBLE_EQ(effect->scale(), each.firstScale);
        EXPECT_TRUE(row->isVisibleTo(&transcript));

        shown.advance(64ms);
        effect = effectOn(row);
        ASSERT_NE(effect, nullptr) << "it is still coming";
        EXPECT_GT(effect->opacity(), 0.0);
        EXPECT_LT(effect->opacity(), 1.0);
        if (each.reduces) {
            EXPECT_EQ(effect->scale(), 1.0);
        } else {
            EXPECT_GT(effect->scale(), 0.9);
            EXPECT_LT(effect->scale(), 1.0);
        }

        shown.advance(2s);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(effectOn(row), nullptr) << "at rest it draws directly";
        EXPECT_TRUE(row->isVisibleTo(&transcript));
        EXPECT_FALSE(row->isAppearing());
        EXPECT_TRUE(transcript.atBottom());
    }
}

TEST(ChatsPaneMotionTest, AMessageBelowTheFoldAppearsAsTheSpringBringsItInAndOldRowsScrolledToSimplyShow)
{
    ShownPane shown(false, 30);
    ChatTranscriptView& transcript = shown.pane().transcript();
    ASSERT_TRUE(transcript.atBottom());
    // Read back a little, so the next message lands out of view.
    QScrollBar* bar = transcript.verticalScrollBar();
    bar->setValue(bar->maximum() - transcript.viewport()->height());
    const QString asked = shown.ask(QStringLiteral("One more?"));
    EXPECT_EQ(transcript.messageRow(asked), nullptr) << "made before it came into view";
    EXPECT_TRUE(transcript.isScrolling());

    MessageRow* row = nullptr;
    for (int frame = 0; frame < 60 && !row; ++frame) {
        shown.advance(MotionTimeline::frameInterval);
        row = transcript.messageRow(asked);
    }
    ASSERT_NE(row, nullptr) << "the spring never brought it into view";
    EXPECT_TRUE(row->isAppearing());
    shown.advance(2s);
    EXPECT_FALSE(transcript.isScrolling());
    EXPECT_TRUE(transcript.atBottom());
    EXPECT_EQ(effectOn(row), nullptr);

    // The person scrolls back to the start: those rows are made there and then.
    bar->setValue(0);
    const QString first = shown.chat.chats.currentMessageList().front().id;
    MessageRow* old = transcript.messageRow(first);
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->isAppearing());
    EXPECT_EQ(effectOn(old), nullptr);
}

TEST(ChatsPaneMotionTest, StopTakesOverFromSendAsTheFieldMakesRoomAndUnderReducedMotionTheyOnlyCrossFade)
{
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        ShownPane shown(reduces);
        ComposerArea& area = shown.pane().composerArea();
        NemiPillButton& stop = *area.stopButton();
        QWidget& send = *area.sendButton();
        const int fieldBefore = area.field().width();
        ASSERT_TRUE(send.isVisibleTo(&area));
        ASSERT_FALSE(stop.isVisibleTo(&area));
        const auto settledField = [&] { return stop.geometry().left() - 12 - area.field().geometry().left(); };

        shown.chat.harness.model->agentChanged(AnimationName::thinking);
        ASSERT_TRUE(stop.isVisibleTo(&area));
        EXPECT_TRUE(send.isVisibleTo(&area)) << "Send goes, not vanishes";
        ASSERT_NE(effectOn(&stop), nullptr);
        EXPECT_EQ(effectOn(&stop)->opacity(), 0.0);
        EXPECT_DOUBLE_EQ(effectOn(&stop)->scale(), reduces ? 1.0 : 0.9);
        if (reduces) {
            EXPECT_EQ(area.field().width(), settledField()) << "nothing moves under reduced motion";
        } else {
            EXPECT_EQ(area.field().width(), fieldBefore);
        }

        shown.advance(64ms);
        ASSERT_NE(effectOn(&stop), nullptr);
        EXPECT_GT(effectOn(&stop)->opacity(), 0.0);
        if (!reduces) {
            EXPECT_LT(area.field().width(), fieldBefore);
            EXPECT_GT(area.field().width(), settledField());
        }

        shown.advance(3s);
        EXPECT_FALSE(send.isVisibleTo(&area));
        EXPECT_EQ(effectOn(&stop), nullptr);
        EXPECT_EQ(area.field().width(), settledField());
        EXPECT_FALSE(area.isRowMoving());
    }
}

TEST(ChatsPaneMotionTest, TheNoticeComesWithItsRoomAndGoesAsItClosesAndUnderReducedMotionTheRoomDoesNotMove)
{
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        ShownPane shown(reduces);
        ComposerArea& area = shown.pane().composerArea();
        const auto height = [&] { return area.heightForWidth(area.width()); };
        const int without = height();

        shown.chat.harness.session.sendFails = true;
        area.field().setText(QStringLiteral("Hello"));
        shown.pane().composer().send();
        const QPointer<StatusNoticePill> notice = area.notice();
        ASSERT_NE(notice, nullptr);
        const int with = without + notice->heightForWidth(notice->width()) + 8;
        ASSERT_NE(effectOn(notice), nullptr);
        EXPECT_EQ(effectOn(notice)->opacity(), 0.0);
        EXPECT_EQ(height(), reduces ? with : without);

        shown.advance(48ms);
        EXPECT_GT(effectOn(notice)->opacity(), 0.0);
        if (reduces) {
            EXPECT_EQ(height(), with);
        } else {
            EXPECT_GT(height(), without);
            EXPECT_LT(height(), with);
        }
        shown.advance(2s);
        EXPECT_EQ(height(), with);
        EXPECT_EQ(effectOn(notice), nullptr);
        EXPECT_EQ(notice->geometry().top(), 8) << "all in, at the top of the composer";
        EXPECT_LE(notice->geometry().bottom() + 1 + 8, area.field().geometry().top());

        // Closed: it is no longer the notice at once, and goes with its room.
        notice->dismissButton()->click();
        EXPECT_EQ(area.notice(), nullptr);
        ASSERT_NE(notice, nullptr) << "it fades out first";
        shown.advance(48ms);
        ASSERT_NE(notice, nullptr);
        EXPECT_LT(effectOn(notice)->opacity(), 1.0);
        EXPECT_EQ(height() == with, reduces);
        shown.advance(2s);
        EXPECT_EQ(notice, nullptr);
        EXPECT_EQ(height(), without);
    }
}

} // namespace
} // namespace nemi

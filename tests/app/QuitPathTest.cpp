#include "app/QuitPath.h"

#include "support/app/ModelHarness.h"

#include <gtest/gtest.h>

#include <chrono>

namespace nemi {
namespace {

using namespace std::chrono_literals;

QString chatId(const char* text)
{
    return QString::fromUtf8(text);
}

class QuitPathTest : public ::testing::Test {
protected:
    test::ModelHarness h;
    AppModel& model = h.make();
    int quits = 0;
    QuitPath path{model, h.timers, [this] { ++quits; }};
};

TEST_F(QuitPathTest, WithNothingPendingItQuitsAtOnce)
{
    path.quit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(h.conversations.deletes.empty());
}

TEST_F(QuitPathTest, PendingDeletionsGoOutTogetherAndTheAppQuitsOnceTheServiceAnswered)
{
    model.deleteChat(chatId("a"));
    h.timers.advance(6s);
    ASSERT_EQ(h.conversations.deletedIDs(), std::vector<QString>{chatId("a")}) << "a is on its way, b still undoable";
    model.deleteChat(chatId("b"));
    model.deleteChat(chatId("c"));

    path.quit();
    path.quit();
    EXPECT_EQ(h.conversations.deletedIDs(), (std::vector<QString>{chatId("a"), chatId("b"), chatId("c")})) << "each once, all at once";
    EXPECT_TRUE(h.shownToast().isEmpty()) << "no undo offered for what is gone";
    EXPECT_FALSE(model.undoManager().canUndo());

    h.conversations.finishDelete(2);
    h.conversations.finishDelete(0);
    EXPECT_EQ(quits, 0) << "b has not been answered";
    h.conversations.finishDelete(1);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(model.pendingChatDeletes().empty());
    h.timers.advance(2s);
    EXPECT_EQ(quits, 1) << "the deadline was called off";
}

TEST_F(QuitPathTest, AServiceThatDoesNotAnswerHoldsTheQuitForTwoSecondsAtMost)
{
    model.deleteChat(chatId("a"));
    path.quit();
    h.timers.advance(1999ms);
    EXPECT_EQ(quits, 0);
    h.timers.advance(1ms);
    EXPECT_EQ(quits, 1);
    h.conversations.finishDelete(0);
    EXPECT_EQ(quits, 1) << "a late answer quits nothing again";
}

} // namespace
} // namespace nemi

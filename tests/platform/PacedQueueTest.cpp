#include "platform/PacedQueue.h"

#include "support/platform/CoreApplication.h"
#include "support/platform/ManualTimers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// Runs the event loop's turns one at a time, keeping how much of the
// queue's work each one ran, until it has run it all.
std::vector<std::size_t> turns(const PacedQueue& queue, const std::vector<int>& ran)
{
    std::vector<std::size_t> perTurn;
    std::size_t before = ran.size();
    while (queue.waiting() > 0 && perTurn.size() < 100) {
        QCoreApplication::processEvents();
        perTurn.push_back(ran.size() - before);
        before = ran.size();
    }
    return perTurn;
}

// Each turn stops at the count or the time of its budget, whichever comes
// first, but runs at least one piece; nothing runs in the turn that posts,
// and the order is the order of posting.
TEST(PacedQueue, EachTurnRunsWorkInOrderUntilItsCountOrTimeIsSpent)
{
    test::coreApplication();
    ManualTimers clock;
    PacedQueue queue({4, 10ms}, clock);
    std::vector<int> ran;
    for (int i = 0; i < 10; ++i) {
        queue.post([&, i] { ran.push_back(i); });
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(turns(queue, ran), (std::vector<std::size_t>{4, 4, 2}));

    // Pieces of 4, 6 and 12 ms: the turn ends once 10 ms have gone.
    ran.clear();
    for (const int ms : {4, 4, 6, 12, 1, 1}) {
        queue.post([&, ms] {
            ran.push_back(ms);
            clock.advance(std::chrono::milliseconds(ms));
        });
    }
    EXPECT_EQ(turns(queue, ran), (std::vector<std::size_t>{3, 1, 2}));
    EXPECT_EQ(ran, (std::vector<int>{4, 4, 6, 12, 1, 1}));
}

TEST(PacedQueue, APieceThatClearsTheQueueEndsItsWork)
{
    test::coreApplication();
    ManualTimers clock;
    PacedQueue queue({8, 10ms}, clock);
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.clear();
    });
    queue.post([&] { ran.push_back(3); });
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(queue.waiting(), 0U);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// Work that asks to run at once does while its turn has budget left, and
// counts against it; it does not while posted work waits, so the order of
// asking is kept. The turn lasts until the event loop comes round, so work
// asking after a turn's posted work has spent the budget waits too.
TEST(PacedQueue, WorkRunAtOnceSharesItsTurnsBudgetWithThePostedWork)
{
    test::coreApplication();
    ManualTimers clock;
    PacedQueue queue({4, 10ms}, clock);
    std::vector<int> ran;
    const auto piece = [&](int id, int ms) {
        return [&, id, ms] {
            ran.push_back(id);
            clock.advance(std::chrono::milliseconds(ms));
        };
    };
    EXPECT_TRUE(queue.runNow(piece(1, 3)));
    EXPECT_TRUE(queue.runNow(piece(2, 3)));
    EXPECT_TRUE(queue.runNow(piece(3, 6)));
    EXPECT_FALSE(queue.runNow(piece(4, 1))) << "12 ms spent in this turn";
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

    QCoreApplication::processEvents();
    EXPECT_TRUE(queue.runNow(piece(4, 1))) << "a new turn";
    queue.post(piece(5, 1));
    EXPECT_FALSE(queue.runNow(piece(6, 1))) << "posted work waits";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));

    ran.clear();
    for (int id = 0; id < 4; ++id) {
        queue.post(piece(id, 1));
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(ran.size(), 4U);
    EXPECT_FALSE(queue.runNow(piece(9, 1))) << "four pieces ran in this turn already";
    QCoreApplication::processEvents();
    EXPECT_TRUE(queue.runNow(piece(9, 1)));
}

// A piece that would rather go on than post its rest does while the turn
// has budget for another piece's worth, counted as a piece of its own.
TEST(PacedQueue, APieceGoesOnInItsTurnWhileTheBudgetHasRoomForMore)
{
    test::coreApplication();
    ManualTimers clock;
    PacedQueue queue({4, 10ms}, clock);
    EXPECT_FALSE(queue.continueInTurn()) << "no piece runs";
    const auto unitsInATurn = [&](int ms) {
        int units = 0;
        queue.post([&] {
            do {
                ++units;
                clock.advance(std::chrono::milliseconds(ms));
            } while (queue.continueInTurn());
        });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return units;
    };
    EXPECT_EQ(unitsInATurn(1), 4) << "four pieces' worth";
    EXPECT_EQ(unitsInATurn(4), 3) << "ten milliseconds' worth";
}

} // namespace
} // namespace nemi

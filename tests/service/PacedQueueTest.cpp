#include "service/PacedQueue.h"

#include "support/platform/ManualTimers.h"
#include "support/service/TestEventLoop.h"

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
    testApplication();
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
    testApplication();
    ManualTimers clock;
    PacedQueue queue({8, 10ms}, clock);
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.clear();
    });
    queue.post([&] { ran.push_back(3); });
    EXPECT_TRUE(spinUntil([&] { return queue.waiting() == 0; }));
    spinFor(20);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace nemi

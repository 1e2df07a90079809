#include "platform/CancelToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// Waits for work that must not hang. A hung thread cannot be joined, so the
// test ends the process instead of hanging until the runner's time-out.
template <typename T>
void expectFinishes(std::future<T>& work, const char* what)
{
    if (work.wait_for(20s) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not finish: a deadlock\n", what);
        std::abort();
    }
}

TEST(CancelToken, OnlyTheFirstOfManyCancelsWinsAndRunsEachHandlerOnceInOrder)
{
    auto token = std::make_shared<CancelToken>();
    std::mutex orderLock;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        token->onCancel([&, i] {
            const std::lock_guard lock(orderLock);
            order.push_back(i);
        });
    }

    constexpr int threads = 8;
    std::latch start(threads);
    std::atomic<int> winners = 0;
    std::vector<std::thread> cancellers;
    for (int i = 0; i < threads; ++i) {
        cancellers.emplace_back([&] {
            start.arrive_and_wait();
            if (token->cancel()) {
                ++winners;
            }
        });
    }
    for (std::thread& thread : cancellers) {
        thread.join();
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(token->isCancelled());

    // Registered late: runs at once on this thread, and never again.
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    token->onCancel([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, caller);
    EXPECT_FALSE(token->cancel());
    EXPECT_EQ(order.size(), 3u);
}

TEST(CancelToken, HandlersRunOutsideTheTokensLock)
{
    // A handler that asks the token itself would hang if it ran under its lock.
    CancelToken token;
    bool seenInCancel = false;
    bool seenAtRegistration = false;
    token.onCancel([&] { seenInCancel = token.isCancelled(); });
    auto done = std::async(std::launch::async, [&] {
        token.cancel();
        token.onCancel([&] { seenAtRegistration = token.wait(1s); });
    });
    expectFinishes(done, "cancel");
    EXPECT_TRUE(seenInCancel);
    EXPECT_TRUE(seenAtRegistration);
}

TEST(CancelToken, AHandlerMayTakeALockHeldByAThreadWaitingOnTheToken)
{
    auto token = std::make_shared<CancelToken>();
    std::mutex shared;
    std::latch waiting(1);
    auto waiter = std::async(std::launch::async, [&] {
        const std::lock_guard lock(shared);
        waiting.count_down();
        return token->wait(60s);
    });
    waiting.wait();
    token->onCancel([&] { const std::lock_guard lock(shared); });
    auto canceller = std::async(std::launch::async, [&] { return token->cancel(); });

    expectFinishes(canceller, "cancel");
    expectFinishes(waiter, "wait");
    EXPECT_TRUE(canceller.get());
    EXPECT_TRUE(waiter.get());
}

TEST(CancelToken, WaitWakesOnACancelAndOtherwiseAnswersFalseWhenTheTimeIsUp)
{
    auto token = std::make_shared<CancelToken>();
    EXPECT_FALSE(token->wait(20ms));
    for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(token->wait(std::chrono::duration<double>(seconds))) << seconds;
    }

    std::latch started(1);
    auto waiter = std::async(std::launch::async, [&] {
        started.count_down();
        return token->wait(std::chrono::duration<double>(std::numeric_limits<double>::infinity()));
    });
    started.wait();
    token->cancel();
    expectFinishes(waiter, "wait");
    EXPECT_TRUE(waiter.get());
    EXPECT_TRUE(token->wait(0s));
}

} // namespace
} // namespace nemi

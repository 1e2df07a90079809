// The waiter on real threads: the first value wins, a cancel ends the wait
// unless a value came first, and a wait of no time does not block.

#include "computer/Waiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using WaitResult = Waiter<bool>::Result;

// Long enough never to end a wait in these tests.
constexpr double never = 60;

TEST(Waiter, TheFirstValueOfferedIsTheAnswer)
{
    Waiter<bool> waiter;
    CancelToken cancel;
    auto waiting = std::async(std::launch::async, [&] { return waiter.wait(never, cancel); });
    std::this_thread::sleep_for(20ms);
    waiter.offer(true);
    waiter.offer(false);
    EXPECT_EQ(waiting.get(), WaitResult::of(true));
    EXPECT_EQ(waiter.wait(never, cancel), WaitResult::of(true)) << "kept for a later wait";
}

TEST(Waiter, ACancelEndsTheWaitUnlessAValueCameFirst)
{
    {
        Waiter<bool> waiter;
        CancelToken cancel;
        auto waiting = std::async(std::launch::async, [&] { return waiter.wait(never, cancel); });
        std::this_thread::sleep_for(20ms);
        const auto cancelledAt = std::chrono::steady_clock::now();
        cancel.cancel();
        EXPECT_EQ(waiting.get(), WaitResult::cancelled());
        EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 10s) << "at once, not at the time-out";
        waiter.offer(true);
        EXPECT_EQ(waiter.wait(never, cancel), WaitResult::of(true)) << "a value, once there, is the answer";
    }
    {
        Waiter<bool> waiter;
        CancelToken cancel;
        cancel.cancel();
        EXPECT_EQ(waiter.wait(never, cancel), WaitResult::cancelled()) << "cancelled before the wait";
    }
    {
        Waiter<bool> waiter;
        CancelToken cancel;
        waiter.offer(false);
        cancel.cancel();
        EXPECT_EQ(waiter.wait(never, cancel), WaitResult::of(false)) << "the value came first";
    }
}

TEST(Waiter, AWaitOfNoTimeOnlyLooks)
{
    Waiter<int> waiter;
    CancelToken cancel;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiter.wait(0, cancel), Waiter<int>::Result::timedOut());
    EXPECT_EQ(waiter.wait(-1, cancel), Waiter<int>::Result::timedOut());
    waiter.offer(7);
    EXPECT_EQ(waiter.wait(0, cancel), Waiter<int>::Result::of(7));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    // A short time-out ends the wait with nothing.
    Waiter<int> unanswered;
    EXPECT_EQ(unanswered.wait(0.05, cancel), Waiter<int>::Result::timedOut());
}

TEST(Waiter, OutlivingTheTokenIsHarmless)
{
    // The wake-up stays on the token after the wait and holds the waiter
    // weakly: cancelling once the waiter is gone does nothing.
    CancelToken cancel;
    {
        Waiter<bool> waiter;
        EXPECT_EQ(waiter.wait(0.01, cancel), WaitResult::timedOut());
    }
    EXPECT_TRUE(cancel.cancel());
}

} // namespace
} // namespace nemi

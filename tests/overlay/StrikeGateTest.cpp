#include "overlay/StrikeGate.h"

#include "platform/CancelToken.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace nemi {
namespace {

using namespace std::chrono_literals;

TEST(StrikeGateTest, TheFirstOutcomeIsTheAnswerAndAWaitEndsByOutcomeTokenOrTime)
{
    auto gate = std::make_shared<StrikeGate>();
    CancelToken token;
    gate->set(StrikeOutcome::hit);
    gate->set(StrikeOutcome::unsupported);
    EXPECT_EQ(gate->wait(5, token), StrikeOutcome::hit);

    auto cancelled = std::make_shared<StrikeGate>();
    CancelToken stopped;
    stopped.cancel();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cancelled->wait(5, stopped), std::nullopt) << "a cancelled token wakes the waiter at once";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    for (const double timeout : {0.05, 0.0, -1.0, std::nan("")}) {
        auto idle = std::make_shared<StrikeGate>();
        CancelToken quiet;
        EXPECT_EQ(idle->wait(timeout, quiet), std::nullopt) << timeout;
    }

    auto abandoned = std::make_shared<StrikeGate>();
    EXPECT_FALSE(abandoned->isAbandoned());
    EXPECT_EQ(abandoned->askedID(), std::nullopt);
    abandoned->setAskedID(4);
    abandoned->abandon();
    EXPECT_TRUE(abandoned->isAbandoned());
    EXPECT_EQ(abandoned->askedID(), 4);
}

// The waiter, the token's canceller and the GUI thread's answer race on real
// threads; whatever the order, every wait ends and nothing deadlocks.
TEST(StrikeGateTest, CancelsAndAnswersRacingTheWaiterNeverDeadlock)
{
    for (int round = 0; round < 300; ++round) {
        auto gate = std::make_shared<StrikeGate>();
        auto token = std::make_shared<CancelToken>();
        auto waiter = std::async(std::launch::async, [gate, token] { return gate->wait(30, *token); });
        std::thread canceller([token] { token->cancel(); });
        std::thread answerer([gate, round] {
            if (round % 2 == 0) {
                gate->set(StrikeOutcome::hit);
            }
        });
        canceller.join();
        answerer.join();
        ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready) << "round " << round;
        waiter.get();
    }
}

} // namespace
} // namespace nemi

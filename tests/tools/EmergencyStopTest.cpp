#include "tools/EmergencyStop.h"
#include "tools/ExecutorQueues.h"

#include "support/platform/RecordingSyntheticEvents.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using Held = EmergencyStop::HeldInput;

// Runs on the release queue; the queue is drained by posting after it.
struct ReleaseLog {
    std::mutex lock;
    std::vector<Held> released;
    std::thread::id thread;

    void drain(SerialQueue& queue)
    {
        std::promise<void> drained;
        queue.post([&] { drained.set_value(); });
        drained.get_future().wait();
    }
};

TEST(EmergencyStop, CancelsEveryRunningCallAndLetsHeldInputGoLastPressedFirstOnTheReleaseQueue)
{
    ExecutorQueues queues;
    ReleaseLog log;
    EmergencyStop stop(queues.release, [&](const Held& input) {
        const std::lock_guard guard(log.lock);
        log.released.push_back(input);
        log.thread = std::this_thread::get_id();
    });
    auto running = std::make_shared<CancelToken>();
    auto ended = std::make_shared<CancelToken>();
    auto other = std::make_shared<CancelToken>();
    stop.callStarted(running);
    stop.callStarted(ended);
    stop.callStarted(other);
    stop.callEnded(ended);
    // A call that ends itself as it is cancelled takes the lock again.
    other->onCancel([&] { stop.callEnded(other); });

    const Held shift{Held::Kind::key, 50};
    const Held a{Held::Kind::key, 38};
    const Held left{Held::Kind::button, 1};
    stop.pressed(shift);
    stop.pressed(a);
    stop.pressed(left);
    stop.pressed(a);
    stop.released(a); // the second press of "a"

    stop.stop();
    EXPECT_TRUE(running->isCancelled());
    EXPECT_FALSE(ended->isCancelled());
    EXPECT_TRUE(other->isCancelled());
    log.drain(queues.release);
    EXPECT_EQ(log.released, (std::vector<Held>{left, a, shift}));
    EXPECT_NE(log.thread, std::this_thread::get_id());

    // Nothing is held or running any more: a second stop lets nothing go twice.
    stop.stop();
    log.drain(queues.release);
    EXPECT_EQ(log.released.size(), 3U);
}

TEST(EmergencyStop, ReleasesEvenWhileAToolBlocksTheExecutor)
{
    ExecutorQueues queues;
    std::promise<void> released;
    EmergencyStop stop(queues.release, [&](const Held&) { released.set_value(); });
    auto call = std::make_shared<CancelToken>();
    std::promise<void> blocked;
    queues.executor.post([&] {
        blocked.set_value();
        call->wait(10s); // a tool that waits until it is cancelled
    });
    blocked.get_future().wait();
    stop.callStarted(call);
    stop.pressed({Held::Kind::button, 1});
    std::thread([&] { stop.stop(); }).join();
    EXPECT_EQ(released.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(call->isCancelled());
}

TEST(EmergencyStop, LetsGoThroughTheOneSourceOfSyntheticInput)
{
    ExecutorQueues queues;
    auto events = std::make_shared<test::RecordingSyntheticEvents>();
    EmergencyStop stop(queues.release, EmergencyStop::releasingThrough(events));
    stop.pressed({Held::Kind::key, 0xFFE1}); // Shift_L
    stop.pressed({Held::Kind::button, 3});
    stop.stop();
    std::promise<void> drained;
    queues.release.post([&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(events->sent(), (std::vector<std::string>{"button 3 up", "key 65505 up"}));
}

} // namespace
} // namespace nemi

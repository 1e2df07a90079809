#include "tools/TimerQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

TEST(TimerQueueTest, RunsWorkOnItsThreadByTimeThenOrderAndNeverCancelledWork)
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    const auto record = [&](int value) {
        return [&, value] {
            const std::lock_guard guard(lock);
            ran.push_back(value);
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
        };
    };
    {
        TimerQueue queue(QStringLiteral("app.vantel.pet.test-timers"), "test-timers");
        queue.schedule(40ms, record(2));
        queue.schedule(0ms, record(1));
        queue.cancel(queue.schedule(10ms, record(9)));
        queue.schedule(40ms, record(3));
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, 10s, [&] { return ran.size() == 3; }));
        queue.schedule(1h, record(4));
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "work not due is dropped with the queue";
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

} // namespace
} // namespace nemi

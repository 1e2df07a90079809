#include "platform/CancelToken.h"
#include "tools/ExecutorQueues.h"
#include "tools/TimerQueue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <future>
#include <pthread.h>
#include <string>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

std::string threadNameOf(SerialQueue& queue)
{
    std::promise<std::string> name;
    queue.post([&] {
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name.set_value(buffer);
    });
    return name.get_future().get();
}

// The threads of this process that go by the name.
int threadsNamed(const QByteArray& name)
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        count += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name ? 1 : 0;
    }
    return count;
}

// A program that never uses a queue has no thread idling beside it.
TEST(ExecutorQueues, AQueueStartsItsThreadWhenFirstGivenWorkOnAStackSizedForIt)
{
    SerialQueue serial(QStringLiteral("test.serial"), "idle-serial");
    TimerQueue timers(QStringLiteral("test.timers"), "idle-timers");
    EXPECT_EQ(threadsNamed("idle-serial"), 0);
    EXPECT_EQ(threadsNamed("idle-timers"), 0);

    for (int i = 0; i < 3; ++i) {
        std::promise<std::size_t> ran;
        serial.post([&ran] {
            pthread_attr_t attributes;
            std::size_t stack = 0;
            if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                pthread_attr_getstacksize(&attributes, &stack);
                pthread_attr_destroy(&attributes);
            }
            ran.set_value(stack);
        });
        auto stack = ran.get_future();
        ASSERT_EQ(stack.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(stack.get(), WorkerThread::stackBytes) << "a stack sized for a queue's work, not the system's 8 MB";
        std::promise<void> fired;
        timers.schedule(1ms, [&fired] { fired.set_value(); });
        EXPECT_EQ(fired.get_future().wait_for(20s), std::future_status::ready);
    }
    EXPECT_EQ(threadsNamed("idle-serial"), 1) << "one thread, started once";
    EXPECT_EQ(threadsNamed("idle-timers"), 1);
}

TEST(ExecutorQueues, EachQueueHasItsLabelAndAThreadNameLinuxCanHold)
{
    ExecutorQueues queues;
    EXPECT_EQ(queues.executor.label(), QStringLiteral("app.vantel.pet.executor"));
    EXPECT_EQ(queues.release.label(), QStringLiteral("app.vantel.pet.executor.release"));
    EXPECT_EQ(threadNameOf(queues.executor), "executor");
    EXPECT_EQ(threadNameOf(queues.release), "exec-release");
}

TEST(ExecutorQueues, TheReleaseQueueRunsWhileAToolBlocksTheExecutor)
{
    ExecutorQueues queues;
    CancelToken unblock;
    std::promise<void> toolStarted;
    queues.executor.post([&] {
        toolStarted.set_value();
        unblock.wait(60s);
    });
    toolStarted.get_future().wait();

    std::promise<void> released;
    queues.release.post([&] { released.set_value(); });
    EXPECT_EQ(released.get_future().wait_for(20s), std::future_status::ready);
    unblock.cancel();
}

TEST(SerialQueue, RunsWorkOneAtATimeInPostingOrderAndFinishesItBeforeItGoes)
{
    std::vector<int> ran; // only the queue's thread touches it
    CancelToken unblock;
    {
        SerialQueue queue(QStringLiteral("test"), "test");
        queue.post([&] { unblock.wait(20s); });
        for (int i = 0; i < 50; ++i) {
            queue.post([&ran, i] { ran.push_back(i); });
        }
        unblock.cancel();
    }
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    }
}

} // namespace
} // namespace nemi

#include "platform/linux/BackgroundPriority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace nemi {
namespace {

int niceOf(pid_t thread)
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

TEST(BackgroundPriorityTest, LowersOnlyTheCallingThreadAndTheThreadsItStartsAfterwards)
{
    const int process = niceOf(getpid());
    const int background = std::min(process + 10, 19);
    int lowered = -100;
    int again = -100;
    int started = -100;
    bool firstCall = false;
    bool secondCall = false;
    std::thread([&] {
        firstCall = lowerThisThreadToBackground();
        lowered = niceOf(gettid());
        // A second call leaves a thread already at the background priority where it is.
        secondCall = lowerThisThreadToBackground();
        again = niceOf(gettid());
        std::thread([&] { started = niceOf(gettid()); }).join();
    }).join();

    EXPECT_TRUE(firstCall);
    EXPECT_TRUE(secondCall);
    EXPECT_EQ(lowered, background);
    EXPECT_EQ(again, background);
    EXPECT_EQ(started, background);
    EXPECT_EQ(niceOf(gettid()), process);
}

} // namespace
} // namespace nemi

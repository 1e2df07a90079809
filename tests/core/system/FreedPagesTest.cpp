#include "core/system/FreedPages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace nemi {
namespace {

// Several decodes end at once and each gives its pages back. The race is in
// the first call of a process, so each round is a fresh child process.
TEST(FreedPages, ThreadsGivingPagesBackAtOnceInAFreshProcessDoNotCrash)
{
    constexpr int rounds = 50;
    constexpr int threads = 16;
    int crashed = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            std::atomic<bool> go{false};
            std::vector<std::thread> trimming;
            for (int i = 0; i < threads; ++i) {
                trimming.emplace_back([&go] {
                    while (!go) {
                    }
                    giveFreedPagesBack();
                });
            }
            go = true;
            for (std::thread& t : trimming) {
                t.join();
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        crashed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    EXPECT_EQ(crashed, 0) << "of " << rounds << " processes";
}

} // namespace
} // namespace nemi

#include "platform/linux/ProcessProgram.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace nemi {
namespace {

// A process runs until it ends, not until its parent collects it: an ended
// one still holds its id then, yet holds nothing else, a window's
// connection included.
TEST(ProcessProgramTest, AProcessRunsUntilItEndsWhetherOrNotItWasCollected)
{
    const ProcessProgram self = ProcessProgram::of(static_cast<std::int32_t>(getpid()));
    EXPECT_TRUE(self.runs);
    EXPECT_EQ(self.fileName, QStringLiteral("nemi_platform_tests"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    // Ended, not yet collected.
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(ProcessProgram::of(static_cast<std::int32_t>(child)).runs);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(ProcessProgram::of(static_cast<std::int32_t>(child)).runs);

    EXPECT_FALSE(ProcessProgram::of(0).runs);
    EXPECT_FALSE(ProcessProgram::of(-1).runs);
}

} // namespace
} // namespace nemi

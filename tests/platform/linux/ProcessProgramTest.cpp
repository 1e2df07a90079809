#include "platform/linux/ProcessProgram.h"

#include "support/platform/PtyTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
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

// A process that runs a program on a pseudo-terminal of its own holds the
// terminal's master side; one that only sits on such a terminal (a program
// started from a shell) holds its other side, and is no terminal. Each
// child opens what it holds, tells the test, and waits to be ended.
TEST(ProcessProgramTest, HoldingAPseudoTerminalsMasterSideIsWhatATerminalDoes)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const char* slave = ::ptsname(master);
    ASSERT_NE(slave, nullptr);
    const std::string slavePath = slave;

    const struct {
        const char* what;
        bool opensMaster;
        bool holds;
    } cases[] = {
        {"the master side", true, true},
        {"a terminal's other side only", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Not the test's master side, which it keeps for the other side to be opened.
            ::close(master);
            const int held
                = c.opensMaster ? ::posix_openpt(O_RDWR | O_NOCTTY) : ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
            if (held < 0 || ::write(ready[1], "x", 1) != 1) {
                ::_exit(1);
            }
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not open what it holds";
        ::close(ready[0]);
        EXPECT_EQ(ProcessProgram::holdsTerminalMaster(static_cast<std::int32_t>(child)), c.holds);
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        EXPECT_FALSE(ProcessProgram::holdsTerminalMaster(static_cast<std::int32_t>(child))) << "once ended";
    }
    ::close(master);
    EXPECT_FALSE(ProcessProgram::holdsTerminalMaster(0));
}

// A child that opens and closes a pseudo-terminal's master side when told
// to, and says when it did.
class PtyChild {
public:
    PtyChild()
    {
        if (::pipe(orders_) != 0 || ::pipe(done_) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            int master = -1;
            char order = 0;
            while (::read(orders_[0], &order, 1) == 1) {
                if (order == 'o') {
                    master = ::posix_openpt(O_RDWR | O_NOCTTY);
                } else if (master >= 0) {
                    ::close(master);
                    master = -1;
                }
                if (::write(done_[1], &order, 1) != 1) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
    }
    ~PtyChild()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int end : {orders_[0], orders_[1], done_[0], done_[1]}) {
            ::close(end);
        }
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    std::int32_t pid() const { return static_cast<std::int32_t>(pid_); }
    // 'o' opens a master side, 'c' closes it; true once done.
    bool tell(char order)
    {
        char done = 0;
        return ::write(orders_[1], &order, 1) == 1 && ::read(done_[0], &done, 1) == 1 && done == order;
    }

private:
    int orders_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// What a process holds is remembered from one reading to the next, yet a
// process that opens or closes a terminal is seen to at the next reading,
// and one that runs another program (its id kept) at once.
TEST(TerminalMastersTest, AProcessThatOpensOrClosesATerminalOrRunsAnotherProgramIsLookedIntoAgain)
{
    PtyChild child;
    ASSERT_GT(child.pid(), 0);
    const QString program = QStringLiteral("nemi_platform_tests");
    TerminalMasters masters;

    masters.beginReading();
    EXPECT_FALSE(masters.held(child.pid(), program));
    masters.beginReading();
    EXPECT_FALSE(masters.held(child.pid(), program)) << "nothing changed";

    ASSERT_TRUE(child.tell('o'));
    masters.beginReading();
    EXPECT_TRUE(masters.held(child.pid(), program)) << "it opened one";

    ASSERT_TRUE(child.tell('c'));
    masters.beginReading();
    EXPECT_FALSE(masters.held(child.pid(), program)) << "it closed it";

    // Within one reading, as after an exec of a program that opens one.
    ASSERT_TRUE(child.tell('o'));
    EXPECT_TRUE(masters.held(child.pid(), QStringLiteral("xterm-copy"))) << "another program, looked into again";
}

// A program whose terminal runs in a process of its own below it (an
// editor's terminal panel, whose pty host is a child or further down) holds
// it as much as one that opens it itself, and only while the panel is open.
// Looked at through TerminalMasters as a reading of the desktop does: a
// panel that opens or closes is seen at the next reading.
TEST(TerminalMastersTest, AProcessWhoseChildOrGrandchildHoldsATerminalIsATerminalWhileItDoes)
{
    const QString program = QStringLiteral("nemi_platform_tests");
    for (const int depth : {0, 1, 2}) {
        SCOPED_TRACE(depth);
        test::PtyTree tree(depth);
        ASSERT_GT(tree.top(), 0);
        TerminalMasters masters;
        masters.beginReading();
        EXPECT_FALSE(masters.held(tree.top(), program)) << "no panel yet";

        ASSERT_TRUE(tree.tell('o'));
        EXPECT_TRUE(ProcessProgram::treeHoldsTerminalMaster(tree.top()));
        EXPECT_EQ(ProcessProgram::holdsTerminalMaster(tree.top()), depth == 0) << "the top process alone";
        masters.beginReading();
        EXPECT_TRUE(masters.held(tree.top(), program)) << "the panel opened";

        ASSERT_TRUE(tree.tell('c'));
        EXPECT_FALSE(ProcessProgram::treeHoldsTerminalMaster(tree.top()));
        masters.beginReading();
        EXPECT_FALSE(masters.held(tree.top(), program)) << "the panel closed";
    }
    EXPECT_FALSE(ProcessProgram::treeHoldsTerminalMaster(0));
}

} // namespace
} // namespace nemi

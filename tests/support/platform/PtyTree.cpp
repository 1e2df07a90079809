#include "support/platform/PtyTree.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nemi::test {

namespace {

// In a forked child only what is safe after a fork of a threaded process.
[[noreturn]] void hold(int orders, int done)
{
    int master = -1;
    char order = 0;
    while (::read(orders, &order, 1) == 1) {
        if (order == 'o') {
            master = ::posix_openpt(O_RDWR | O_NOCTTY);
        } else if (master >= 0) {
            ::close(master);
            master = -1;
        }
        if (::write(done, &order, 1) != 1) {
            ::_exit(1);
        }
    }
    ::_exit(0);
}

} // namespace

PtyTree::PtyTree(int holderDepth)
{
    if (::pipe(orders_) != 0 || ::pipe(done_) != 0) {
        return;
    }
    const pid_t parent = ::getpid();
    top_ = ::fork();
    if (top_ != 0) {
        // The whole chain is one group, ended at once.
        if (top_ > 0) {
            ::setpgid(top_, top_);
        }
        return;
    }
    ::setpgid(0, 0);
    pid_t above = parent;
    for (int depth = 0;; ++depth) {
        // Each ends with the one above it, should the test end first.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != above) {
            ::_exit(1);
        }
        if (depth == holderDepth) {
            hold(orders_[0], done_[1]);
        }
        above = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) {
            ::_exit(1);
        }
        if (child > 0) {
            for (;;) {
                ::pause();
            }
        }
    }
}

PtyTree::~PtyTree()
{
    if (top_ > 0) {
        ::kill(-top_, SIGKILL);
        ::waitpid(top_, nullptr, 0);
    }
    for (const int end : {orders_[0], orders_[1], done_[0], done_[1]}) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

bool PtyTree::tell(char order)
{
    char done = 0;
    return ::write(orders_[1], &order, 1) == 1 && ::read(done_[0], &done, 1) == 1 && done == order;
}

} // namespace nemi::test

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace nemi {

// The program a process runs, as the kernel has it (/proc/PID/exe), whatever
// name or class the process gives itself. Callable from any thread.
struct ProcessProgram {
    // Whether a process runs under the id: not one that has ended, even
    // while its parent has yet to collect it, nor one this program cannot
    // see at all.
    bool runs = false;
    // The file name of its executable ("xterm"); none for a process this
    // program may not look into (another user's).
    std::optional<QString> fileName;

    static ProcessProgram of(std::int32_t pid);

    // Whether the process holds the master side of a pseudo-terminal (an
    // open /dev/ptmx among its /proc/PID/fd links): it runs a shell, or
    // another program, on a terminal of its own and passes it what is typed
    // into its windows. False for a process this program may not look into.
    // Costs a read of each open file's link until one is found.
    static bool holdsTerminalMaster(std::int32_t pid);
    // Whether the process or any process below it (its children, theirs and
    // so on) holds one: a program whose terminal runs in a process of its
    // own (an editor whose terminal panel's pty host is a child) passes it
    // what is typed into its windows all the same. So does a program that
    // started a terminal and is still its parent (a launcher): judged as one
    // while that terminal runs, the safe side. Looks into the process first,
    // then each below it in turn, reading its children from
    // /proc/PID/task/TID/children (or, on a kernel without those, every
    // process's parent from /proc/PID/stat), until one holds. Past
    // mostInTree processes it is taken to hold one: a tree that large is no
    // app's, and looking further would cost more than a reading may.
    static bool treeHoldsTerminalMaster(std::int32_t pid);
    static constexpr std::size_t mostInTree = 256;
};

// Which processes hold the master side of a pseudo-terminal, themselves or
// below them (ProcessProgram::treeHoldsTerminalMaster), remembered between
// readings of the
// desktop: looking into a process's open files costs a few microseconds a
// file, and a browser holds hundreds (a reading of 50 windows of five
// processes with 770 open files took 2.7 ms instead of 0.1), its helper
// processes as many again (the five with four children of 100 files each:
// 12 ms where the five alone took 2.5). A process is
// looked into again once the number of pseudo-terminals on the system has
// changed since (/proc/sys/kernel/pty/nr: one was opened or closed anywhere,
// which every new terminal, tab or shell buffer does), or once it runs
// another program; a process never seen is looked into at once. A process
// below it that starts or ends changes nothing by itself: one that holds a
// master either opened it (the number changed) or was given it by another
// in the tree that held it already. What this cannot see: a known process
// (or one below it) that opens one while another closes between two
// readings (the number stays), or that is handed an open master by a
// process outside its tree. Callable from any thread.
class TerminalMasters {
public:
    // Starts a reading: everything is forgotten when the count of
    // pseudo-terminals cannot be read or changed since the last.
    void beginReading();
    // Whether the process, running the program of that file name, or one
    // below it holds one.
    bool held(std::int32_t pid, const QString& program);

private:
    struct Known {
        QString program;
        bool holds = false;
    };

    std::mutex mutex_;
    std::optional<QByteArray> count_;
    std::unordered_map<std::int32_t, Known> known_;
};

} // namespace nemi

#pragma once

#include <QByteArray>
#include <QString>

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
};

// Which processes hold the master side of a pseudo-terminal
// (ProcessProgram::holdsTerminalMaster), remembered between readings of the
// desktop: looking into a process's open files costs a few microseconds a
// file, and a browser holds hundreds (a reading of 50 windows of five
// processes with 770 open files took 2.7 ms instead of 0.1). A process is
// looked into again once the number of pseudo-terminals on the system has
// changed since (/proc/sys/kernel/pty/nr: one was opened or closed anywhere,
// which every new terminal, tab or shell buffer does), or once it runs
// another program; a process never seen is looked into at once. What this
// cannot see: a known process that opens one while another closes between
// two readings (the number stays), or that is handed an open master by
// another process. Callable from any thread.
class TerminalMasters {
public:
    // Starts a reading: everything is forgotten when the count of
    // pseudo-terminals cannot be read or changed since the last.
    void beginReading();
    // Whether the process, running the program of that file name, holds one.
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

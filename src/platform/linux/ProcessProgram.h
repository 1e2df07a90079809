#pragma once

#include <QString>

#include <cstdint>
#include <optional>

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

} // namespace nemi

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

// The program a process runs, as the kernel has it: the file name of the
// executable behind /proc/PID/exe ("xterm"), whatever name or class the
// process gives itself. Callable from any thread.
namespace ProcessProgram {

// Nothing for a process that has ended or that this program may not look
// into (another user's).
std::optional<QString> fileName(std::int32_t pid);

} // namespace ProcessProgram
} // namespace nemi

#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace nemi {

// When a process started, in clock ticks since boot, from /proc: with its
// process id it names one process for good, whereas the id alone may be
// given to another program once the process ends.
namespace ProcessStart {

// The start of a /proc/PID/stat line (its 22nd field); nothing when the line
// is not one.
std::optional<std::uint64_t> fromStat(QByteArrayView line);
// Nothing when no such process can be read.
std::optional<std::uint64_t> of(std::int32_t pid);

// As fromStat, but nothing for a process that has ended and only waits for
// its parent to collect it (a zombie): it holds nothing any more.
std::optional<std::uint64_t> runningFromStat(QByteArrayView line);
std::optional<std::uint64_t> ofRunning(std::int32_t pid);

} // namespace ProcessStart
} // namespace nemi

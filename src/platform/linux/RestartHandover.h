#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <cstdint>
#include <optional>

namespace nemi {

// How a Nemi that restarts itself hands over to the one it starts: the old
// process names itself (its id and start time) in "NEMI_RESTART_AFTER", and
// the new one waits for it to end before it claims what only one Nemi may
// hold (the single-instance socket, whose holder would get a "reopen" and
// this one end; the hot keys). The start time tells the old process from a
// later one that was given the same id.
namespace RestartHandover {

inline constexpr char variable[] = "NEMI_RESTART_AFTER";
inline constexpr std::chrono::milliseconds longestWait{5000};

struct Predecessor {
    std::int32_t pid = 0;
    std::uint64_t start = 0;

    bool operator==(const Predecessor&) const = default;
};

// "PID:START".
QByteArray token(Predecessor process);
// Nothing unless the text is a token.
std::optional<Predecessor> parse(QByteArrayView text);

// This process, to be named to the next one; nothing when /proc cannot say.
std::optional<Predecessor> self();

// Waits until the process has ended (or its id is another process's), at
// most `limit`; whether it ended.
bool waitForEnd(Predecessor process, std::chrono::milliseconds limit);

// At start-up: the predecessor named in the environment, if any, is waited
// for, and the variable removed so no program started later inherits it.
void waitForPredecessor(std::chrono::milliseconds limit = longestWait);

} // namespace RestartHandover
} // namespace nemi

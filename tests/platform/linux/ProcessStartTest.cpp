#include "platform/linux/ProcessStart.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <unistd.h>

namespace nemi {
namespace {

TEST(ProcessStartTest, ReadsTheStartAfterTheCommandWhateverTheCommandHolds)
{
    const std::pair<QByteArrayView, std::optional<std::uint64_t>> cases[] = {
        {"1234 (xclock) S 1 1234 1234 0 -1 4194560 300 0 0 0 2 1 0 0 20 0 1 0 98765 12345678 900 ...", 98765},
        // A command may hold spaces and parentheses of its own.
        {"77 (a) b (c) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0", 4242},
        {"77 (short) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},
        {"77 (x) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 soon 0 0", std::nullopt},
        {"no command here", std::nullopt},
    };
    for (const auto& [line, start] : cases) {
        EXPECT_EQ(ProcessStart::fromStat(line), start) << line.toByteArray().toStdString();
    }
    EXPECT_TRUE(ProcessStart::of(static_cast<std::int32_t>(getpid())).has_value());
    EXPECT_EQ(ProcessStart::ofRunning(static_cast<std::int32_t>(getpid())), ProcessStart::of(static_cast<std::int32_t>(getpid())));
}

TEST(ProcessStartTest, AnEndedProcessAwaitingItsParentIsNotRunning)
{
    const std::pair<QByteArrayView, std::optional<std::uint64_t>> cases[] = {
        {"77 (nemi) S 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0", 4242},
        {"77 (nemi) Z 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0", std::nullopt},
        {"77 (a) Z (b) R 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0", 4242},
        {"77 (nemi) X 1 77 77 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [line, start] : cases) {
        EXPECT_EQ(ProcessStart::runningFromStat(line), start) << line.toByteArray().toStdString();
    }
    EXPECT_EQ(ProcessStart::of(0), std::nullopt);
    EXPECT_EQ(ProcessStart::of(-1), std::nullopt);
}

} // namespace
} // namespace nemi

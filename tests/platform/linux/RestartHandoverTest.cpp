#include "platform/linux/ProcessRelauncher.h"
#include "platform/linux/RestartHandover.h"

#include "platform/linux/ProcessStart.h"
#include "support/platform/CoreApplication.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using RestartHandover::Predecessor;

TEST(RestartHandoverTest, ATokenNamesAProcessByItsIdAndStart)
{
    EXPECT_EQ(RestartHandover::token({4321, 98765}), QByteArray("4321:98765"));
    const std::pair<QByteArrayView, std::optional<Predecessor>> cases[] = {
        {"4321:98765", Predecessor{4321, 98765}},
        {"4321", std::nullopt},
        {"4321:", std::nullopt},
        {"0:5", std::nullopt},
        {"-3:5", std::nullopt},
        {"a:b", std::nullopt},
        {"1:2:3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, parsed] : cases) {
        EXPECT_EQ(RestartHandover::parse(text), parsed) << text.toByteArray().toStdString();
    }
    const std::optional<Predecessor> self = RestartHandover::self();
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->pid, static_cast<std::int32_t>(getpid()));
}

// A helper that sleeps stands for the Nemi that restarted itself.
class RestartWaitTest : public ::testing::Test {
protected:
    RestartWaitTest() { test::coreApplication(); }

    ~RestartWaitTest() override
    {
        helper_.kill();
        helper_.waitForFinished();
    }

    Predecessor sleeper(const char* seconds)
    {
        helper_.start(QStringLiteral("sleep"), {QString::fromLatin1(seconds)});
        EXPECT_TRUE(helper_.waitForStarted());
        const auto pid = static_cast<std::int32_t>(helper_.processId());
        return {pid, ProcessStart::of(pid).value_or(0)};
    }

    QProcess helper_;
};

TEST_F(RestartWaitTest, TheWaitEndsWhenThePredecessorEnds)
{
    const Predecessor old = sleeper("0.3");
    EXPECT_TRUE(RestartHandover::waitForEnd(old, 5s));
    EXPECT_FALSE(ProcessStart::ofRunning(old.pid).has_value()) << "returned before the process ended";
}

TEST_F(RestartWaitTest, TheWaitGivesUpAtItsLimit)
{
    const Predecessor old = sleeper("30");
    EXPECT_FALSE(RestartHandover::waitForEnd(old, 200ms));
    EXPECT_EQ(ProcessStart::ofRunning(old.pid), old.start) << "still running: the wait gave up, it did not see an end";
    EXPECT_EQ(RestartHandover::longestWait, 5s);
}

TEST_F(RestartWaitTest, AnIdNowGivenToAnotherProcessIsNotWaitedFor)
{
    const Predecessor other = sleeper("30");
    EXPECT_TRUE(RestartHandover::waitForEnd({other.pid, other.start + 1}, 5s));
    EXPECT_EQ(ProcessStart::ofRunning(other.pid), other.start);
}

TEST_F(RestartWaitTest, StartUpWaitsForTheProcessNamedInTheEnvironmentAndDropsTheName)
{
    const Predecessor old = sleeper("0.3");
    qputenv(RestartHandover::variable, RestartHandover::token(old));
    RestartHandover::waitForPredecessor(5s);
    EXPECT_FALSE(ProcessStart::ofRunning(old.pid).has_value());
    EXPECT_FALSE(qEnvironmentVariableIsSet(RestartHandover::variable)) << "a program started later would inherit it";
    RestartHandover::waitForPredecessor(5s); // nothing named: returns at once
}

// The relaunch starts the same program with no arguments, naming this
// process; a program that cannot start says so.
TEST(ProcessRelauncherTest, StartsTheProgramAloneNamingThisProcess)
{
    test::coreApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("nemi program"));
    const QString out = folder.filePath(QStringLiteral("out"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$#:$%1\" > '%2.part' && mv '%2.part' '%2'\n")
                     .arg(QString::fromLatin1(RestartHandover::variable), out)
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(ProcessRelauncher(program).relaunch());
    const QDeadlineTimer deadline(10s);
    while (!QFile::exists(out) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the program never ran";
    EXPECT_EQ(written.readAll().trimmed(), "0:" + RestartHandover::token(*RestartHandover::self()));

    EXPECT_FALSE(ProcessRelauncher(folder.filePath(QStringLiteral("missing"))).relaunch());
}

} // namespace
} // namespace nemi

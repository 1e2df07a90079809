#include "core/tools/ActionLogEntry.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0, 5), QTimeZone::utc());

ActionLogEntry fullRow()
{
    ActionLogEntry entry;
    entry.id = QStringLiteral("0B5E7C1A-0000-4000-8000-000000000001");
    entry.time = noon;
    entry.tool = QStringLiteral("move_file");
    entry.argsSummary = QStringLiteral("from=~/Desktop/a.txt to=~/Documents/");
    entry.decision = QStringLiteral("approve");
    entry.phase = ActionLogPhase::after;
    entry.call = QStringLiteral("c1");
    entry.task = QStringLiteral("t1");
    entry.step = 3;
    entry.app = QStringLiteral("org.gnome.nautilus");
    entry.tier = 2;
    entry.outcome = QStringLiteral("ok");
    entry.durationMs = 1234;
    entry.guardReason = QStringLiteral("commit_action");
    return entry;
}

TEST(ActionLogEntry, LineHasSortedKeysUnescapedSlashesAndWholeSeconds)
{
    ActionLogEntry entry = fullRow();
    entry.time = noon.addMSecs(999);
    EXPECT_EQ(entry.jsonLine().value(),
        QByteArray(R"({"app":"org.gnome.nautilus","argsSummary":"from=~/Desktop/a.txt to=~/Documents/",)"
                   R"("call":"c1","decision":"approve","durationMs":1234,"guardReason":"commit_action",)"
                   R"("id":"0B5E7C1A-0000-4000-8000-000000000001","outcome":"ok","phase":"after","step":3,)"
                   R"("task":"t1","tier":2,"time":"2026-03-01T12:00:05Z","tool":"move_file"})"));
}

TEST(ActionLogEntry, AbsentFieldsHaveNoKeyAtAll)
{
    ActionLogEntry entry{QStringLiteral("ID"), noon, QStringLiteral("open_url"), QString(), QStringLiteral("auto")};
    EXPECT_EQ(entry.jsonLine().value(),
        QByteArray(R"({"argsSummary":"","decision":"auto","id":"ID","phase":"before",)"
                   R"("time":"2026-03-01T12:00:05Z","tool":"open_url"})"));
    entry.time = QDateTime();
    EXPECT_FALSE(entry.jsonLine().has_value());
}

TEST(ActionLogEntry, ReadsBackWhatItWrites)
{
    for (const ActionLogEntry& entry : {fullRow(), ActionLogEntry{QStringLiteral("ID"), noon, QStringLiteral("t"),
                                                       QStringLiteral("a\n\"b\""), QStringLiteral("deny"),
                                                       ActionLogPhase::guarded}}) {
        EXPECT_EQ(ActionLogEntry::fromJsonLine(entry.jsonLine().value()), entry) << entry.jsonLine()->constData();
    }
}

TEST(ActionLogEntry, RefusesLinesThatAreNotWholeRows)
{
    const QByteArray row = fullRow().jsonLine().value();
    QByteArray otherPhase = row;
    otherPhase.replace("\"phase\":\"after\"", "\"phase\":\"during\"");
    QByteArray noTool = row;
    noTool.replace(",\"tool\":\"move_file\"", "");
    QByteArray textStep = row;
    textStep.replace("\"step\":3", "\"step\":\"3\"");
    QByteArray stepBelowRange = row;
    stepBelowRange.replace("\"step\":3", "\"step\":-9223372036854775809");
    for (const QByteArray& line :
         {row.left(row.size() - 5), otherPhase, noTool, textStep, stepBelowRange, QByteArray("[]")}) {
        EXPECT_FALSE(ActionLogEntry::fromJsonLine(line).has_value()) << line.constData();
    }
}

TEST(ActionLogEntry, FinishedRowRepeatsTheBeforeRowOrCountsAsAuto)
{
    ActionLogEntry before = fullRow();
    before.phase = ActionLogPhase::before;
    before.outcome.reset();
    before.durationMs.reset();

    const ActionLogEntry after = ActionLogEntry::finished(
        &before, QStringLiteral("ID2"), noon, QStringLiteral("c1"), QStringLiteral("move_file"), ToolOutcome::denied, 1.2349);
    ActionLogEntry expected = before;
    expected.id = QStringLiteral("ID2");
    expected.phase = ActionLogPhase::after;
    expected.outcome = QStringLiteral("denied");
    expected.durationMs = 1234; // cut, not rounded
    expected.guardReason.reset();
    EXPECT_EQ(after, expected);

    const ActionLogEntry unknown = ActionLogEntry::finished(nullptr, QStringLiteral("ID3"), noon,
        QStringLiteral("c9"), QStringLiteral("open_url"), ToolOutcome::ok, std::nullopt);
    EXPECT_EQ(unknown,
        (ActionLogEntry{QStringLiteral("ID3"), noon, QStringLiteral("open_url"), QString(), QStringLiteral("auto"),
            ActionLogPhase::after, QStringLiteral("c9"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            QStringLiteral("ok")}));
}

TEST(ActionLogEntry, DurationsThatCannotBeWholeMillisecondsAreLeftOut)
{
    const struct {
        double seconds;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {0.0009, 0},
        {-0.0015, -1},
        {1e12, 1'000'000'000'000'000},
        {1e13, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionLogEntry::finished(nullptr, {}, noon, {}, {}, ToolOutcome::ok, c.seconds).durationMs, c.ms)
            << c.seconds;
    }
}

} // namespace
} // namespace nemi

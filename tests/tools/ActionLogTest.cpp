#include "tools/ActionLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace nemi {
namespace {

const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0, 5), QTimeZone::utc());

ActionLogEntry before(const QString& call, const QString& id = ActionLog::newRowId())
{
    ActionLogEntry entry;
    entry.id = id;
    entry.time = noon;
    entry.tool = QStringLiteral("move_file");
    entry.argsSummary = QStringLiteral("from=~/Desktop/a.txt");
    entry.decision = QStringLiteral("approve");
    entry.call = call;
    entry.task = QStringLiteral("t1");
    entry.tier = 2;
    return entry;
}

class ActionLogTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(m_folder.path()).filePath(QString::fromLatin1(name)); }
    QString current() const { return path("action-log.jsonl"); }
    QString previous() const { return path("action-log.1.jsonl"); }

    ActionLog& open(std::int64_t maxBytes = ActionLog::standardMaxBytes,
        std::int64_t maxEntries = ActionLog::standardMaxEntries)
    {
        return m_log.emplace(m_folder.path(), maxBytes, maxEntries);
    }
    // Ending the log writes everything queued.
    void close() { m_log.reset(); }

    static QList<QByteArray> lines(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        QList<QByteArray> out = f.readAll().split('\n');
        EXPECT_EQ(out.takeLast(), QByteArray()) << "every line ends in a line feed";
        return out;
    }

    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static unsigned mode(const QString& file)
    {
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0) << file.toStdString();
        return info.st_mode & 0777;
    }

    QTemporaryDir m_folder;
    std::optional<ActionLog> m_log;
};

TEST_F(ActionLogTest, ACallIsOneRowInMemoryAndTwoLinesOnDisk)
{
    ActionLog& log = open();
    log.append(before(QStringLiteral("c1"), QStringLiteral("B1")));
    log.recordOutcome(QStringLiteral("c1"), QStringLiteral("move_file"), ToolOutcome::ok, 1.2349);

    ASSERT_EQ(log.rows().size(), 1u);
    const ActionLogEntry row = log.rows().front();
    EXPECT_EQ(row.id, QStringLiteral("B1"));
    EXPECT_EQ(row.outcome, QStringLiteral("ok"));
    EXPECT_EQ(row.durationMs, 1234);
    close();

    const QList<QByteArray> written = lines(current());
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0],
        QByteArray(R"({"argsSummary":"from=~/Desktop/a.txt","call":"c1","decision":"approve","id":"B1",)"
                   R"("phase":"before","task":"t1","tier":2,"time":"2026-03-01T12:00:05Z","tool":"move_file"})"));
    const ActionLogEntry after = ActionLogEntry::fromJsonLine(written[1]).value();
    EXPECT_EQ(after.phase, ActionLogPhase::after);
    EXPECT_EQ(after.decision, QStringLiteral("approve"));
    EXPECT_EQ(after.argsSummary, QStringLiteral("from=~/Desktop/a.txt"));
    EXPECT_EQ(after.tier, 2);
    EXPECT_EQ(after.durationMs, 1234);
    EXPECT_NE(after.id, QStringLiteral("B1"));
    EXPECT_EQ(after.id, after.id.toUpper());
    EXPECT_FALSE(written[1].contains("null"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"("time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")"))
                    .match(QString::fromUtf8(written[1]))
                    .hasMatch())
        << "whole seconds in UTC: " << written[1].constData();
}

TEST_F(ActionLogTest, RowsWithoutACallInMemoryAreStillWritten)
{
    ActionLog& log = open();
    ActionLogEntry guarded = before(QStringLiteral("unknown"));
    guarded.phase = ActionLogPhase::guarded;
    log.append(guarded);
    EXPECT_TRUE(log.rows().empty());

    log.recordOutcome(QStringLiteral("c9"), QStringLiteral("open_url"), ToolOutcome::denied, std::nullopt);
    ASSERT_EQ(log.rows().size(), 1u);
    const ActionLogEntry row = log.rows().front();
    EXPECT_EQ(row.decision, QStringLiteral("auto"));
    EXPECT_EQ(row.argsSummary, QString());
    EXPECT_EQ(row.task, std::nullopt);
    EXPECT_EQ(row.tier, std::nullopt);
    EXPECT_EQ(row.durationMs, std::nullopt);
    close();

    const QList<QByteArray> written = lines(current());
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].contains("\"phase\":\"guarded\""));
    EXPECT_FALSE(written[1].contains("durationMs"));
}

// A step's before-row waits for the step to name the app it reaches: it
// stands nowhere until then, is written naming that app, and the rows after
// it name it too. One the step never names (it ended before it read the
// screen) is written as it came before its call's next row; another call's
// rows pass it by; a clear drops it.
TEST_F(ActionLogTest, AHeldBeforeRowIsWrittenNamingTheAppItsStepReaches)
{
    ActionLog& log = open();
    const auto held = [](const QString& call) {
        ActionLogEntry row = before(call, call + QStringLiteral("-before"));
        row.tool = QStringLiteral("computer");
        row.app = QStringLiteral("org.mozilla.firefox");
        return row;
    };
    log.holdBefore(held(QStringLiteral("named")));
    log.holdBefore(held(QStringLiteral("unnamed")));
    log.append(before(QStringLiteral("other")));
    ASSERT_EQ(log.rows().size(), 1u) << "only the other call's row stands";

    log.nameApp(QStringLiteral("named"), QStringLiteral("xedit"));
    ActionLogEntry guarded = before(QStringLiteral("named"));
    guarded.phase = ActionLogPhase::guarded;
    guarded.app = QStringLiteral("xedit");
    log.append(guarded);
    log.nameApp(QStringLiteral("named"), QStringLiteral("later"));
    log.recordOutcome(QStringLiteral("named"), QStringLiteral("computer"), ToolOutcome::ok, 0.1);
    log.recordOutcome(QStringLiteral("unnamed"), QStringLiteral("computer"), ToolOutcome::cancelled, std::nullopt);
    ASSERT_EQ(log.rows().size(), 3u);
    EXPECT_EQ(log.rows()[1].app, QStringLiteral("xedit")) << "in memory";
    EXPECT_EQ(log.rows()[0].app, QStringLiteral("org.mozilla.firefox")) << "as it came";

    close();

    // On disk, in the order the rows came to stand.
    const struct {
        const char* call;
        ActionLogPhase phase;
        const char* app;
    } expected[] = {
        {"other", ActionLogPhase::before, nullptr},
        {"named", ActionLogPhase::before, "xedit"},
        {"named", ActionLogPhase::guarded, "xedit"},
        {"named", ActionLogPhase::after, "xedit"},
        {"unnamed", ActionLogPhase::before, "org.mozilla.firefox"},
        {"unnamed", ActionLogPhase::after, "org.mozilla.firefox"},
    };
    const QList<QByteArray> written = lines(current());
    ASSERT_EQ(written.size(), static_cast<qsizetype>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ActionLogEntry row = ActionLogEntry::fromJsonLine(written[static_cast<qsizetype>(i)]).value();
        EXPECT_EQ(row.call, QString::fromLatin1(expected[i].call));
        EXPECT_EQ(row.phase, expected[i].phase);
        EXPECT_EQ(row.app, expected[i].app ? std::optional(QString::fromLatin1(expected[i].app)) : std::nullopt);
    }

    ActionLog& again = open();
    again.holdBefore(held(QStringLiteral("cleared")));
    again.clear();
    again.recordOutcome(QStringLiteral("cleared"), QStringLiteral("computer"), ToolOutcome::ok, std::nullopt);
    ASSERT_EQ(again.rows().size(), 1u);
    EXPECT_EQ(again.rows().front().decision, QStringLiteral("auto")) << "the clear dropped the held row too";
}

TEST_F(ActionLogTest, RotatesOnlyWhenALineWouldGoPastTheLimit)
{
    const ActionLogEntry entry = before(QStringLiteral("c1"));
    const std::int64_t line = entry.jsonLine()->size() + 1;
    const struct {
        std::int64_t maxBytes;
        int currentLines;
        int previousLines;
    } cases[] = {
        {2 * line, 2, 0}, // exactly at the limit
        {2 * line - 1, 1, 1}, // one byte past it
        {line - 1, 1, 1}, // a line alone is too long: written anyway, to a new file
    };
    for (const auto& c : cases) {
        QDir(m_folder.path()).removeRecursively();
        ActionLog& log = open(c.maxBytes);
        log.append(entry);
        log.append(entry);
        close();
        EXPECT_EQ(lines(current()).size(), c.currentLines) << c.maxBytes;
        EXPECT_EQ(lines(previous()).size(), c.previousLines) << c.maxBytes;
    }

    // A third rotation replaces the previous generation.
    open(line);
    m_log->append(entry);
    close();
    EXPECT_EQ(lines(current()).size(), 1);
    EXPECT_EQ(lines(previous()).size(), 1);
}

TEST_F(ActionLogTest, StartUpReadsBothFilesBackAndSkipsBrokenLines)
{
    ActionLogEntry finished = before(QStringLiteral("c1"), QStringLiteral("A1"));
    finished.phase = ActionLogPhase::after;
    finished.outcome = QStringLiteral("ok");
    QByteArray unknownPhase = before(QStringLiteral("c3"), QStringLiteral("X")).jsonLine().value();
    unknownPhase.replace("\"before\"", "\"during\"");
    const QByteArray truncated = before(QStringLiteral("c4"), QStringLiteral("T")).jsonLine().value().chopped(9);

    write(previous(), before(QStringLiteral("c1"), QStringLiteral("B1")).jsonLine().value() + '\n'
            + before(QStringLiteral("c2"), QStringLiteral("B2")).jsonLine().value() + '\n' + truncated + '\n');
    write(current(), '\n' + finished.jsonLine().value() + '\n' + unknownPhase + '\n'
            + before(QStringLiteral("c5"), QStringLiteral("B5")).jsonLine().value() + '\n' + truncated);
    write(path("action-log.json"), "[]");

    ActionLog& log = open(ActionLog::standardMaxBytes, 2);
    QStringList ids;
    for (const ActionLogEntry& row : log.rows()) {
        ids.append(row.id);
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("B5"), QStringLiteral("B2")})); // two rows at most
    EXPECT_FALSE(QFile::exists(path("action-log.json"))) << "the old single-file log goes";

    // With room for every row the after-line folds into its before-row.
    close();
    ActionLog& roomy = open();
    ASSERT_EQ(roomy.rows().size(), 3u);
    EXPECT_EQ(roomy.rows()[2].id, QStringLiteral("B1"));
    EXPECT_EQ(roomy.rows()[2].outcome, QStringLiteral("ok"));
}

TEST_F(ActionLogTest, ClearRemovesBothFilesAndTheNextLineStartsAPrivateFile)
{
    ActionLog& log = open(1); // every line rotates
    log.append(before(QStringLiteral("c1")));
    log.append(before(QStringLiteral("c2")));
    log.clear();
    EXPECT_TRUE(log.rows().empty());
    close();
    EXPECT_FALSE(QFile::exists(current()));
    EXPECT_FALSE(QFile::exists(previous()));

    const mode_t oldMask = ::umask(0);
    open();
    m_log->append(before(QStringLiteral("c3")));
    close();
    ::umask(oldMask);
    EXPECT_EQ(lines(current()).size(), 1);
    EXPECT_EQ(mode(current()), 0600u);

    // A file that exists keeps the permissions its owner gave it.
    ASSERT_TRUE(QFile::setPermissions(current(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadGroup));
    open();
    m_log->append(before(QStringLiteral("c4")));
    close();
    EXPECT_EQ(mode(current()), 0640u);
    EXPECT_EQ(lines(current()).size(), 2);
}

TEST_F(ActionLogTest, ALinkPlantedAtTheLogsPathIsNeitherReadNorWritten)
{
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("victim"));
    const QByteArray original = before(QStringLiteral("planted")).jsonLine().value() + '\n';
    write(target, original);
    ASSERT_TRUE(QFile::link(target, current()));

    ActionLog& log = open();
    EXPECT_TRUE(log.rows().empty());
    log.append(before(QStringLiteral("c1")));
    close();

    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), original);
    EXPECT_TRUE(QFileInfo(current()).isSymLink());
}

TEST(ActionLog, WithoutAFolderKeepsRowsInMemoryOnly)
{
    ActionLog log(std::nullopt, ActionLog::standardMaxBytes, ActionLog::standardMaxEntries);
    log.append(before(QStringLiteral("c1")));
    log.recordOutcome(QStringLiteral("c1"), QStringLiteral("move_file"), ToolOutcome::ok, 0.5);
    ASSERT_EQ(log.rows().size(), 1u);
    EXPECT_EQ(log.rows().front().durationMs, 500);
}

} // namespace
} // namespace nemi

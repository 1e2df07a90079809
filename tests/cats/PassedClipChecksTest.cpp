// The memory of the clip checks that passed: what counts as the same files
// (a check need not read them again) and what does not.

#include "cats/PassedClipChecks.h"

#include "support/cats/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace nemi {
namespace {

using test::writeFileMakingFolders;

QString underClips(const QString& cat, const char* file)
{
    return QDir(cat).filePath(QStringLiteral("Clips/") + QString::fromUtf8(file));
}

// A made cat's folder: its profile and two clips.
QString madeCat(const QTemporaryDir& dir, const char* name)
{
    const QString cat = dir.filePath(QString::fromUtf8(name));
    writeFileMakingFolders(QDir(cat).filePath(QStringLiteral("cat.json")), R"({"id":"miso"})");
    writeFileMakingFolders(underClips(cat, "idle-sit.mov"), "sitting");
    writeFileMakingFolders(underClips(cat, "loop-walk.mov"), "walking");
    return cat;
}

TEST(PassedClipChecks, TheSameFilesAreKnownWhereverTheirFolderWentAndAnyChangeToThemIsNot)
{
    struct Case {
        const char* what;
        // Changes the cat's folder; gives where it is then.
        std::function<QString(const QString& cat)> change;
        bool known;
    };
    const Case cases[] = {
        {"the same files", [](const QString& cat) { return cat; }, true},
        {"renamed with their folder, as a staged download takes its place",
            [](const QString& cat) {
                const QString placed = cat + QStringLiteral("-placed");
                EXPECT_TRUE(QDir().rename(cat, placed));
                return placed;
            },
            true},
        {"a file beside the clips written again",
            [](const QString& cat) {
                writeFileMakingFolders(QDir(cat).filePath(QStringLiteral("cat.json")), R"({"id":"miso"})");
                return cat;
            },
            true},
        {"a clip written again with the same bytes",
            [](const QString& cat) {
                writeFileMakingFolders(underClips(cat, "idle-sit.mov"), "sitting");
                return cat;
            },
            false},
        {"a clip added",
            [](const QString& cat) {
                writeFileMakingFolders(underClips(cat, "act-sit-happy.mov"), "happy");
                return cat;
            },
            false},
        {"a clip removed",
            [](const QString& cat) {
                EXPECT_TRUE(QFile::remove(underClips(cat, "loop-walk.mov")));
                return cat;
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        const QString cat = madeCat(dir, "staged");
        PassedClipChecks passed;
        passed.remember(ClipFiles::of(cat), {});
        // Past the file system's clock step, as any later change is.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const QString now = c.change(cat);
        EXPECT_EQ(passed.verdict(ClipFiles::of(now)).has_value(), c.known);
    }
}

TEST(PassedClipChecks, OnlyPassesAreKeptAndOnlyTheLatestFew)
{
    const QTemporaryDir dir;
    const QString refused = madeCat(dir, "refused");
    PassedClipChecks passed;
    passed.remember(ClipFiles::of(refused), std::unexpected(ClipsUnread{QStringLiteral("Clips/idle-sit.mov: no")}));
    passed.remember(ClipFiles::of(madeCat(dir, "down")), std::unexpected(ClipsUnread{QString(), true}));
    EXPECT_FALSE(passed.verdict(ClipFiles::of(refused))) << "a failed check is read again";
    EXPECT_FALSE(passed.verdict(ClipFiles::of(dir.filePath(QStringLiteral("down"))))) << "so is one that met no reader";

    const QString first = madeCat(dir, "first");
    passed.remember(ClipFiles::of(first), {});
    for (std::size_t more = 1; more < PassedClipChecks::kept; ++more) {
        passed.remember(ClipFiles::of(madeCat(dir, QStringLiteral("cat-%1").arg(more).toUtf8().constData())), {});
    }
    EXPECT_TRUE(passed.verdict(ClipFiles::of(first)));
    passed.remember(ClipFiles::of(madeCat(dir, "one-more")), {});
    EXPECT_FALSE(passed.verdict(ClipFiles::of(first))) << "the oldest goes";
}

} // namespace
} // namespace nemi

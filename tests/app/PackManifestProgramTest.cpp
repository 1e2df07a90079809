// A made cat fetched through its "nemi://cat/" link whose list of files is
// not what a folder can hold, through the program with the stand-in service:
// two entries that would be saved as one file turn the cat away with a
// sentence where the person is, and nothing of it is kept; paths that would
// leave the folder are left out with one log line, and the cat is added
// without them. In each, the cat on the desktop stays. NEMI_SCREENSHOTS
// names a folder for the pictures of the refusal, light and dark.

#include "app/LiveApp.h"
#include "core/cats/CatCopy.h"
#include "ui/cats/CatsTab.h"
#include "ui/home/HomeWindowController.h"

#include "support/platform/LogCapture.h"
#include "support/program/ProgramTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace nemi {
namespace {

// Every file under a folder, hidden ones too, by relative path.
QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found.append(QDir(folder).relativeFilePath(it.next()));
    }
    found.sort();
    return found;
}

QByteArray builtInClip(const char* name)
{
    QFile clip(QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat/Clips/") + QLatin1String(name));
    return clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
}

class PackManifestProgramTest : public test::ProgramTest {
protected:
    static QString madeCats(LiveApp& app) { return app.catStore().userRoot().toLocalFile(); }

    static const QByteArray& profile()
    {
        static const QByteArray bytes(R"({"id":"mochi","name":"Mochi","source":"generated"})");
        return bytes;
    }

    static constexpr const char* link = "nemi://cat/mochi";
};

TEST_F(PackManifestProgramTest, TwoEntriesForOneFileTurnTheCatAwayWithASentenceAndTheDesktopCatStays)
{
    // The text would overwrite the resting loop: a leading U+FEFF is lost
    // when the folder is read back.
    serveMochi({{QStringLiteral("cat.json"), profile()},
        {QStringLiteral("Clips/idle-sit.mov"), builtInClip("idle-sit.mov")},
        {QStringLiteral("\uFEFFClips/idle-sit.mov"), QByteArray("<html><body>Not found</body></html>")}});
    const test::LogCapture log;
    const std::unique_ptr<LiveApp> launched = launchApp(
        Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)}, QString::fromLatin1(link));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    const QString desktopCat = app.catStore().activeID();

    const QString sentence = CatCopy::filesOverlap(QStringLiteral("Mochi"));
    std::optional<QUuid> shown;
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        app.model().setAppearance(scheme);
        if (shown) {
            app.shell().open(QString::fromLatin1(link));
        }
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const auto& toast = app.toastCenter().current();
                return toast && toast->id != shown && toast->text == sentence;
            },
            clipsCheckedMs));
        shown = app.toastCenter().current()->id;
        const CatsTab* tab = app.home().window() ? app.home().window()->findChild<CatsTab*>() : nullptr;
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->isVisible()) << "said where the link took the person";
        EXPECT_EQ(app.catStore().activeID(), desktopCat);
        EXPECT_FALSE(app.catStore().cat(QStringLiteral("mochi")));
        EXPECT_EQ(filesUnder(madeCats(app)), QStringList()) << "no file of it is kept";
        keepScreenshot(QStringLiteral("cats-tab-cat-with-two-entries-for-one-file-")
            + (scheme == AppearanceChoice::light ? QStringLiteral("light") : QStringLiteral("dark")));
    }
    int refusals = 0;
    QStringList lines;
    for (const QString& line : log.lines("nemi.cats")) {
        lines.push_back(line);
        // However the U+FEFF fares on the way, the later entry is named.
        refusals += line.startsWith(QStringLiteral("The cat \"mochi\" was not installed: its file \""))
                && line.endsWith(QStringLiteral("Clips/idle-sit.mov\" names the same file as another it lists."))
            ? 1 : 0;
    }
    EXPECT_EQ(refusals, 2) << "once for each attempt: " << lines.join(u'\n').toStdString();
}

TEST_F(PackManifestProgramTest, UnsafePathsAreLeftOutWithOneLogLineAndTheCatIsAddedWithoutThem)
{
    serveMochi({{QStringLiteral("cat.json"), profile()},
        {QStringLiteral("Clips/idle-sit.mov"), builtInClip("idle-sit.mov")},
        {QStringLiteral("../other-cat/cat.json"), profile()}, {QStringLiteral("/tmp/mochi.json"), profile()},
        {QStringLiteral("Clips/idle-sit.mov\nClips/loop-walk.mov"), QByteArray("text")}});
    const test::LogCapture log;
    const std::unique_ptr<LiveApp> launched = launchApp(
        Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)}, QString::fromLatin1(link));
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    const QString desktopCat = app.catStore().activeID();

    ASSERT_TRUE(processEventsUntil([&] { return app.catStore().cat(QStringLiteral("mochi")).has_value(); },
        clipsCheckedMs));
    EXPECT_EQ(app.catStore().activeID(), desktopCat);
    EXPECT_EQ(filesUnder(QDir(madeCats(app)).filePath(QStringLiteral("mochi"))),
        (QStringList{QStringLiteral(".files"), QStringLiteral("Clips/idle-sit.mov"), QStringLiteral("cat.json")}));
    EXPECT_FALSE(QFile::exists(QDir(madeCats(app)).filePath(QStringLiteral("other-cat"))));
    std::vector<QString> mochi;
    for (const QString& line : log.lines("nemi.cats")) {
        if (line.startsWith(QStringLiteral("The cat \"mochi\""))) {
            mochi.push_back(line);
        }
    }
    EXPECT_EQ(mochi,
        std::vector<QString>{QStringLiteral("The cat \"mochi\" lists files whose paths are not safe in its folder; "
                                            "they were left out: \"../other-cat/cat.json\", \"/tmp/mochi.json\", "
                                            "\"Clips/idle-sit.mov%0AClips/loop-walk.mov\"")});
}

} // namespace
} // namespace nemi

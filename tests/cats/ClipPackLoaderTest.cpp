#include "cats/ClipPackLoader.h"

#include "support/TestText.h"
#include "support/cats/FakeClipDurationReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

class ClipPackLoaderTest : public ::testing::Test {
protected:
    // A pack folder holding empty files of the given names and, when json is
    // given, a "clips.json".
    QUrl pack(const char* folder, const std::vector<const char*>& files, const char* json = nullptr)
    {
        const QDir dir(m_dir.filePath(q(folder)));
        dir.mkpath(QStringLiteral("."));
        for (const char* name : files) {
            QFile(dir.filePath(q(name))).open(QIODevice::WriteOnly);
        }
        if (json != nullptr) {
            QFile manifest(dir.filePath(QStringLiteral("clips.json")));
            manifest.open(QIODevice::WriteOnly);
            manifest.write(json);
        }
        return QUrl::fromLocalFile(dir.path());
    }

    QUrl missing() const { return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing"))); }

    static std::vector<QString> names(const ClipLibrary& library)
    {
        std::vector<QString> out;
        for (const Clip& clip : library.clips()) {
            out.push_back(clip.name);
        }
        return out;
    }

    QTemporaryDir m_dir;
    FakeClipDurationReader durations;
    ClipPackLoader loader{durations};
};

TEST_F(ClipPackLoaderTest, OneFolderSortedByFileNameWithItsManifest)
{
    const QUrl folder = pack("own",
        {"tr-stand-to-walk.mov", "idle-sit.mov", "IDLE-SIT.MOV", "act-stand-hit-mid.m4v", "01-tr-sit-to-stand.mp4",
            "idle-sit.gif", "idle-sit.mov.txt", "notes"},
        R"({"walkSpeed": 80, "clips": {"tr-walk-to-stand": {"reverse": "tr-stand-to-walk"}}})");
    QDir(folder.toLocalFile()).mkpath(QStringLiteral("idle-sub.mov"));
    const auto library = loader.openDirectory(folder);
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->directory(), folder);
    EXPECT_EQ(names(*library), (std::vector<QString>{q("01-tr-sit-to-stand"), q("IDLE-SIT"), q("idle-sit"),
                                   q("tr-stand-to-walk"), q("act-stand-hit-mid"), q("tr-walk-to-stand")}));
    EXPECT_EQ(library->manifest().walkSpeed, 80.0);
    EXPECT_EQ(durations.asked, (std::vector<QString>{q("01-tr-sit-to-stand.mp4"), q("tr-stand-to-walk.mov"),
                                   q("act-stand-hit-mid.m4v")}));
    const Clip& reversed = library->clips().back();
    EXPECT_TRUE(reversed.reversed);
    EXPECT_EQ(reversed.url.fileName(), q("tr-stand-to-walk.mov"));
    EXPECT_EQ(reversed.length, 1.0);
}

TEST_F(ClipPackLoaderTest, NoLibraryWithoutALoopAndTheReasonNamesTheFolderAndWhatItHolds)
{
    const QUrl noLoops = pack("no-loops", {"tr-sit-to-stand.mov", "act-sit-wave.mov", "jump-air.mov"});
    const QString expected = noLoops.toLocalFile()
        + q(": no movie is a resting loop (idle-<pose> or loop-<pose>); found act-sit-wave.mov, jump-air.mov, "
            "tr-sit-to-stand.mov.");
    ASSERT_FALSE(loader.openDirectory(noLoops).has_value());
    EXPECT_EQ(loader.openDirectory(noLoops).error().message, expected);
    EXPECT_EQ(loader.open({noLoops}).error().message, expected);
    EXPECT_EQ(loader.open({}).error().message, q("There is no clip folder to open."));
    const QUrl empty = pack("empty", {"notes.txt"});
    EXPECT_EQ(loader.open({missing(), empty}).error().message,
        empty.toLocalFile() + q(": there are no clip movies (.mov, .mp4 or .m4v files) here."));
    EXPECT_EQ(loader.openDirectory(missing()).error().message, missing().toLocalFile() + q(": there is no such folder."));

    const QUrl many = pack("many", {"a.mov", "b.mov", "c.mov", "d.mov", "e.mov", "f.mov", "g.mov", "h.mov"});
    EXPECT_TRUE(loader.openDirectory(many).error().message.endsWith(q("found a.mov, b.mov, c.mov, d.mov, e.mov, f.mov, and 2 more.")));
}

TEST_F(ClipPackLoaderTest, TheLaterLayerWinsAStem)
{
    const QUrl base = pack("base", {"idle-sit.mov", "tr-sit-to-stand.mov"}, R"({"symmetric": true, "walkSpeed": 90})");
    const QUrl own = pack("own", {"01-idle-sit.mp4"}, R"({"symmetric": false})");
    const auto library = loader.open({base, own});
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->directory(), own);
    EXPECT_EQ(names(*library), (std::vector<QString>{q("01-idle-sit"), q("tr-sit-to-stand")}));
    EXPECT_EQ(library->manifest().walkSpeed, 90.0);

    // A missing last layer still names the library.
    const auto withMissing = loader.open({base, missing()});
    ASSERT_TRUE(withMissing.has_value());
    EXPECT_EQ(withMissing->directory(), missing());

    // Within one folder, the layered reading keeps one movie per stem.
    const QUrl twice = pack("twice", {"idle-sit.mov", "02-idle-sit.mov"});
    EXPECT_EQ(names(*loader.open({twice})), (std::vector<QString>{q("idle-sit")}));
    EXPECT_EQ(loader.openDirectory(twice)->clips().size(), 2u);
}

TEST_F(ClipPackLoaderTest, EachFoldersSymmetricStaysWithItsOwnClips)
{
    const QUrl base = pack("base", {"idle-sit.mov", "tr-sit-to-stand.mov", "loop-walk.mov"},
        R"({"symmetric": true, "clips": {"loop-walk": {"symmetric": false, "speed": 2}}})");
    const QUrl own = pack("own", {"02-Idle-Sit.mp4", "idle-stand.mov"},
        R"({"symmetric": false, "clips": {"02-Idle-Sit": {"weight": 3}}})");
    const auto library = loader.open({base, own});
    ASSERT_TRUE(library.has_value());
    const ClipManifest& manifest = library->manifest();
    EXPECT_EQ(manifest.symmetric, false);
    const auto& entries = *manifest.clips;
    EXPECT_EQ(entries.at(q("tr-sit-to-stand")).symmetric, true);
    EXPECT_EQ(entries.at(q("loop-walk")).symmetric, false);
    EXPECT_EQ(entries.at(q("loop-walk")).speed, 2.0);
    // The entry found under the movie's own name moves to its stem.
    EXPECT_EQ(entries.at(q("idle-sit")).symmetric, false);
    EXPECT_EQ(entries.at(q("idle-sit")).weight, 3.0);
    EXPECT_EQ(entries.at(q("idle-stand")).symmetric, false);
}

TEST_F(ClipPackLoaderTest, ABadManifestVoidsOnlyItsOwnLayer)
{
    const QUrl base = pack("base", {"idle-sit.mov"}, R"({"walkSpeed": 90, "standHeight": 100})");
    const QUrl broken = pack("broken", {"idle-stand.mov"}, R"({"walkSpeed": 120, "clips": {"idle-stand": {"period": 2.5}}})");
    const QUrl own = pack("own", {"idle-loaf.mov"}, R"({"standHeight": 110})");
    const auto library = loader.open({base, broken, own});
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->manifest().walkSpeed, 90.0);
    EXPECT_EQ(library->manifest().standHeight, 110.0);
    EXPECT_EQ(library->clips().size(), 3u);

    EXPECT_EQ(loader.openDirectory(broken)->manifest(), ClipManifest{});

    const auto read = ClipPackLoader::readManifest(broken);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().message,
        QDir(broken.toLocalFile()).filePath(q("clips.json")) + q(": clips.idle-stand.period: expected an integer"))
        << "the file and the field at fault, for the log";
    const auto none = ClipPackLoader::readManifest(pack("plain", {"idle-sit.mov"}));
    ASSERT_TRUE(none.has_value()) << "no manifest is no fault";
    EXPECT_FALSE(none->has_value());
}

TEST_F(ClipPackLoaderTest, CanOpenAgreesWithOpenWithoutReadingALength)
{
    const QUrl loop = pack("loop", {"idle-sit.mov", "tr-sit-to-stand.mov", "act-sit-lick.mov"});
    const QUrl loopLast = pack("loop-last", {"tr-sit-to-stand.mov", "loop-stand.mov"});
    const QUrl noLoops = pack("no-loops", {"tr-sit-to-stand.mov", "act-sit-wave.mov"});
    const QUrl empty = pack("empty", {"notes.txt"});
    const struct {
        const char* name;
        std::vector<QUrl> layers;
    } cases[] = {
        {"a loop among transitions and acts", {loop}},
        {"a loop only after the transitions", {loopLast}},
        {"the loop in a lower layer", {loop, noLoops}},
        {"a missing last layer over a loop", {loop, missing()}},
        {"no loop in any layer", {noLoops, empty}},
        {"an empty folder", {empty}},
        {"a missing folder", {missing()}},
        {"no folder at all", {}},
    };
    for (const auto& each : cases) {
        durations.asked.clear();
        EXPECT_EQ(loader.canOpen(each.layers), loader.open(each.layers).has_value()) << each.name;
        durations.asked.clear();
        loader.canOpen(each.layers);
        EXPECT_TRUE(durations.asked.empty()) << each.name;
    }
}

} // namespace
} // namespace nemi

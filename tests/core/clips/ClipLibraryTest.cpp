#include "core/clips/ClipLibrary.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

using nemi::test::q;

std::vector<QUrl> movies(const std::vector<const char*>& names)
{
    std::vector<QUrl> urls;
    for (const char* name : names) {
        urls.push_back(QUrl::fromLocalFile(QStringLiteral("/pack/") + q(name)));
    }
    return urls;
}

// Lengths by file name, so a test sees which movies were opened.
struct FakeLengths {
    std::vector<QString> opened;
    ClipLengthReader reader()
    {
        return [this](const QUrl& url) -> std::optional<double> {
            opened.push_back(url.fileName());
            return 0.5;
        };
    }
};

ClipLibrary library(const std::vector<const char*>& names, ClipManifest manifest = {})
{
    FakeLengths lengths;
    return ClipLibrary(QUrl::fromLocalFile(QStringLiteral("/pack")), movies(names), std::move(manifest), lengths.reader());
}

ClipManifest reverseEntry(const char* key, const char* reverse)
{
    ClipManifest manifest;
    ClipOverride entry;
    entry.reverse = q(reverse);
    manifest.clips.emplace();
    manifest.clips->emplace(q(key), entry);
    return manifest;
}

std::vector<QString> libraryNames(const ClipLibrary& lib)
{
    std::vector<QString> out;
    for (const Clip& clip : lib.clips()) {
        out.push_back(clip.name);
    }
    return out;
}

TEST(ClipLibraryIndex, OneFolderPackInLibraryOrderWithAReversedTransition)
{
    FakeLengths lengths;
    const ClipLibrary lib(QUrl::fromLocalFile(QStringLiteral("/pack")),
        movies({"idle-sit.mov", "idle-sit-look.mov", "jump-air.mov", "loop-walk.mov", "tr-sit-to-stand.mov",
            "tr-stand-to-sit-slow.mov", "tr-stand-to-walk.mov", "act-stand-hit-mid.mov"}),
        reverseEntry("tr-walk-to-stand", "tr-stand-to-walk"), lengths.reader());

    EXPECT_EQ(lib.poses(), (ClipLibrary::Poses{q("sit"), q("stand"), q("walk")}));
    EXPECT_EQ(libraryNames(lib),
        (std::vector<QString>{q("idle-sit"), q("idle-sit-look"), q("jump-air"), q("loop-walk"), q("tr-sit-to-stand"),
            q("tr-stand-to-sit-slow"), q("tr-stand-to-walk"), q("act-stand-hit-mid"), q("tr-walk-to-stand")}));
    EXPECT_EQ(lengths.opened,
        (std::vector<QString>{q("tr-sit-to-stand.mov"), q("tr-stand-to-sit-slow.mov"), q("tr-stand-to-walk.mov"),
            q("act-stand-hit-mid.mov")}));

    const Clip& reversed = lib.clips().back();
    const Clip& forward = lib.clips()[6];
    EXPECT_EQ(reversed,
        (Clip{q("tr-walk-to-stand"), forward.url, ClipKind::transition(q("walk"), q("stand")), q("stand"), q(""), true,
            forward.length}));
    EXPECT_EQ(lib.clips()[5].variant, q("slow"));
    EXPECT_EQ(lib.clips()[5].pose, q("sit"));
}

TEST(ClipLibraryIndex, TransitionTailsAreReadAgainstTheLoopTails)
{
    const auto endOf = [](const ClipLibrary& lib) {
        const auto it = std::find_if(lib.clips().begin(), lib.clips().end(),
            [](const Clip& clip) { return clip.kind.isTransition(); });
        return ClipLibrary::PoseSplit{*it->pose, it->variant};
    };
    EXPECT_EQ(endOf(library({"idle-sit.mov", "tr-stand-to-sit-look.mov"})), (ClipLibrary::PoseSplit{q("sit"), q("look")}));
    EXPECT_EQ(endOf(library({"tr-stand-to-sit-look.mov"})), (ClipLibrary::PoseSplit{q("sit-look"), q("")}));

    const auto both = library({"idle-sit-look.mov", "idle-sit.mov", "tr-stand-to-sit-look.mov"});
    EXPECT_EQ(endOf(both), (ClipLibrary::PoseSplit{q("sit-look"), q("")}));
    EXPECT_EQ(both.clips()[0].pose, q("sit-look"));
    EXPECT_EQ(both.clips()[0].variant, q(""));
    EXPECT_EQ(both.clips()[1].pose, q("sit"));
}

TEST(ClipLibraryIndex, HyphenatedPosesExistOnlyThroughTransitions)
{
    const auto alone = library({"idle-side-walk.mov"});
    EXPECT_EQ(alone.clips()[0].pose, q("side"));
    EXPECT_EQ(alone.clips()[0].variant, q("walk"));
    const auto named = library({"idle-side-walk.mov", "tr-stand-to-side-walk.mov"});
    EXPECT_EQ(named.clips()[0].pose, q("side-walk"));
    EXPECT_EQ(named.clips()[0].variant, q(""));
}

TEST(ClipLibraryIndex, ActsDoNotAddPosesAndPacksNeedALoop)
{
    const auto lib = library({"act-loaf-wave.mov", "tr-sit-to-stand.mov", "jump-land.mov"});
    ASSERT_EQ(lib.clips().size(), 3u);
    EXPECT_EQ(lib.clips()[2].kind, ClipKind::act());
    EXPECT_EQ(lib.clips()[2].pose, q("loaf"));
    EXPECT_FALSE(lib.poses().contains(q("loaf")));
    EXPECT_FALSE(lib.hasLoop());
    EXPECT_TRUE(library({"idle-.mov"}).hasLoop());
}

TEST(ClipLibraryIndex, FileOrderChangesOnlyTheOrderOfClips)
{
    const std::vector<const char*> files{"idle-sit.mov", "idle-loaf-blink.mov", "tr-stand-to-sit-look.mov",
        "idle-sit-look.mov", "act-sit-look-paw.mov", "tr-loaf-to-stand.mov", "jump-gather.mov"};
    auto reversedFiles = files;
    std::reverse(reversedFiles.begin(), reversedFiles.end());
    const auto forward = library(files);
    const auto backward = library(reversedFiles);
    EXPECT_EQ(forward.poses(), backward.poses());
    auto a = forward.clips();
    auto b = backward.clips();
    const auto byName = [](const Clip& x, const Clip& y) { return x.name < y.name; };
    std::sort(a.begin(), a.end(), byName);
    std::sort(b.begin(), b.end(), byName);
    EXPECT_EQ(a, b);
}

TEST(ClipLibraryIndex, ReversedEntriesNeedATransitionKeyAndANewStem)
{
    ClipManifest manifest = reverseEntry("TR-Walk-To-Stand", "tr-stand-to-walk");
    manifest.clips->emplace(q("tr-walk-to-stand"), manifest.clips->begin()->second);
    manifest.clips->emplace(q("tr-sit-to-stand"), manifest.clips->begin()->second); // already on disk
    ClipOverride fromLoop;
    fromLoop.reverse = q("idle-sit");
    manifest.clips->emplace(q("tr-sit-to-walk"), fromLoop);
    ClipOverride missing;
    missing.reverse = q("tr-run-to-walk");
    manifest.clips->emplace(q("tr-walk-to-run"), missing);
    manifest.clips->emplace(q("idle-walk"), manifest.clips->begin()->second);

    const auto lib = library({"idle-sit.mov", "tr-sit-to-stand.mov", "tr-stand-to-walk.mov"}, manifest);
    EXPECT_EQ(libraryNames(lib),
        (std::vector<QString>{q("idle-sit"), q("tr-sit-to-stand"), q("tr-stand-to-walk"), q("tr-walk-to-stand")}));
    EXPECT_TRUE(lib.clips().back().reversed);
}

} // namespace
} // namespace nemi

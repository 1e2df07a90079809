#include "core/clips/ClipLibrary.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

const ClipLibrary::Poses kStandSitWalkRun{QStringLiteral("stand"), QStringLiteral("sit"), QStringLiteral("walk"),
    QStringLiteral("run")};

using nemi::test::q;

TEST(ClipNames, StemDropsOneNumericPrefixAndLowercases)
{
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"03-TR-Sit-To-Stand", "tr-sit-to-stand"},
        {"Idle-Sit", "idle-sit"},
        {"01-02-idle-sit", "02-idle-sit"},
        {"-idle-sit", "-idle-sit"},
        {"12-", ""},
        {"2024", "2024"},
        {"idle", "idle"},
        {"a1-idle-sit", "a1-idle-sit"},
        {"\u0663\u0664-idle-sit", "idle-sit"}, // Arabic-Indic digits
        {"\u2167-loop-walk", "loop-walk"},     // a Roman numeral has a numeric value
        {"\U0001D7D9-idle-sit", "idle-sit"},   // a digit outside the BMP
        {"ÉTÉ-x", "été-x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipLibrary::stem(q(c.name)), q(c.stem)) << c.name;
    }
}

TEST(ClipNames, SplitPoseTakesTheLongestKnownPoseFollowedByAHyphen)
{
    const ClipLibrary::Poses known{QStringLiteral("sit"), QStringLiteral("stand"), QStringLiteral("stand-alert")};
    const struct {
        const char* text;
        bool fallbackWhole;
        const char* pose;
        const char* keyword;
    } cases[] = {
        {"stand-alert-wave", false, "stand-alert", "wave"},
        {"stand-alert", false, "stand-alert", ""},
        {"stand-wave", false, "stand", "wave"},
        {"sit-push-left", false, "sit", "push-left"},
        {"sits", false, "sits", ""},
        {"sits-down", false, "sits", "down"},
        {"sits-down", true, "sits-down", ""},
        {"loaf", false, "loaf", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        const auto split = ClipLibrary::splitPose(q(c.text), known, c.fallbackWhole);
        EXPECT_EQ(split, (ClipLibrary::PoseSplit{q(c.pose), q(c.keyword)})) << c.text;
    }
}

TEST(ClipNames, SplitTransitionCutsAtTheFirstToAndMatchesTheTail)
{
    using Split = ClipLibrary::TransitionSplit;
    EXPECT_EQ(ClipLibrary::splitTransition(q("sit-to-stand-to-walk"), kStandSitWalkRun),
        (Split{q("sit"), q("stand"), q("to-walk")}));
    EXPECT_EQ(ClipLibrary::splitTransition(q("side-walk-to-stand"), kStandSitWalkRun),
        (Split{q("side-walk"), q("stand"), q("")}));
    EXPECT_EQ(ClipLibrary::splitTransition(q("sit-to-loaf-slow"), kStandSitWalkRun),
        (Split{q("sit"), q("loaf-slow"), q("")}));
    EXPECT_EQ(ClipLibrary::splitTransition(q("stand-to-sit-slow"), kStandSitWalkRun),
        (Split{q("stand"), q("sit"), q("slow")}));
    for (const char* text : {"sit", "-to-stand", "sit-to-", "sit-To-stand"}) {
        EXPECT_FALSE(ClipLibrary::splitTransition(q(text), kStandSitWalkRun).has_value()) << text;
    }
}

TEST(ClipNames, RawValuesMatchExactly)
{
    EXPECT_EQ(fromRaw<JumpRole>(q("gather")), JumpRole::gather);
    EXPECT_EQ(fromRaw<JumpRole>(q("land")), JumpRole::land);
    EXPECT_FALSE(fromRaw<JumpRole>(q("Air")).has_value());
    EXPECT_EQ(fromRaw<Reach>(q("high")), Reach::high);
    EXPECT_FALSE(fromRaw<Reach>(q("MID")).has_value());
    EXPECT_EQ(rawValue(Reach::low), q("low"));
}

// Every row of the naming table, indexed one file at a time with the poses
// stand, sit, walk and run already known through transitions of a fixed pack.
TEST(ClipNames, FileNamesMakeTheClipsOfTheNamingTable)
{
    const auto length = [](const QUrl&) { return std::optional<double>(1.5); };
    const std::vector<QUrl> background{QUrl(q("file:///p/tr-run-to-walk.mov")), QUrl(q("file:///p/tr-sit-to-stand.mov")),
        QUrl(q("file:///p/tr-stand-to-sit.mov"))};
    const auto only = [&](const char* file, const std::vector<const char*>& extra = {}) -> std::optional<Clip> {
        std::vector<QUrl> files = background;
        for (const char* name : extra) {
            files.push_back(QUrl(QStringLiteral("file:///p/") + q(name)));
        }
        files.push_back(QUrl(QStringLiteral("file:///p/") + q(file)));
        const ClipLibrary library(QUrl(q("file:///p")), files, {}, length);
        const Clip& last = library.clips().back();
        if (last.url.fileName() != q(file)) {
            return std::nullopt;
        }
        return last;
    };
    const auto expectClip = [&](const char* file, const ClipKind& kind, std::optional<const char*> pose,
                                const char* variant, bool measured, std::vector<const char*> extra = {}) {
        const auto clip = only(file, extra);
        ASSERT_TRUE(clip.has_value()) << file;
        EXPECT_EQ(clip->name, ClipLibrary::movieName(clip->url)) << file;
        EXPECT_EQ(clip->kind, kind) << file;
        EXPECT_EQ(clip->pose, pose ? std::optional<QString>(q(*pose)) : std::nullopt) << file;
        EXPECT_EQ(clip->variant, q(variant)) << file;
        EXPECT_FALSE(clip->reversed);
        EXPECT_EQ(clip->length.has_value(), measured) << file;
    };
    const auto transition = [](const char* from, const char* to) { return ClipKind::transition(q(from), q(to)); };

    expectClip("tr-stand-to-walk.mov", transition("stand", "walk"), "walk", "", true);
    expectClip("03-TR-Sit-To-Stand.mov", transition("sit", "stand"), "stand", "", true);
    expectClip("tr-stand-to-sit-slow.mp4", transition("stand", "sit"), "sit", "slow", true);
    expectClip("tr-sit-to-loaf.mov", transition("sit", "loaf"), "loaf", "", true);
    expectClip("tr-side-walk-to-stand.mov", transition("side-walk", "stand"), "stand", "", true);
    expectClip("jump-air.mov", ClipKind::jump(JumpRole::air), std::nullopt, "", false);
    expectClip("jump-air-2.mov", ClipKind::jump(JumpRole::air), std::nullopt, "", false);
    expectClip("idle-sit-look.mov", ClipKind::loop(), "sit", "look", false);
    expectClip("idle-sit-push-left.mov", ClipKind::loop(), "sit", "push-left", false);
    expectClip("loop-walk.m4v", ClipKind::loop(), "walk", "", false);
    expectClip("idle-loaf-blink.mov", ClipKind::loop(), "loaf", "blink", false);
    expectClip("idle-stand-alert-wave.mov", ClipKind::loop(), "stand-alert", "wave", false, {"tr-stand-alert-to-sit.mov"});
    expectClip("act-stand-hit-mid.mov", ClipKind::act(), "stand", "hit-mid", true);
    expectClip("Idle-Sit.MOV", ClipKind::loop(), "sit", "", false);
    expectClip("idle-.mov", ClipKind::loop(), "", "", false);
    // Without stand-alert known, the same name is a stand loop.
    expectClip("idle-stand-alert-wave.mov", ClipKind::loop(), "stand", "alert-wave", false);

    for (const char* notAClip : {"jump-fly.mov", "act-stand.mov", "tr-sit.mov", "01-02-idle-sit.mov", "-idle-sit.mov",
             "12-.mov", "stand-alert-wave.mov", "tr--to-sit.mov"}) {
        EXPECT_FALSE(only(notAClip).has_value()) << notAClip;
    }
}

} // namespace
} // namespace nemi

#include "core/cats/CatsTabRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

QString ruleText(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(CatsTabRules, ThePreviewIsThePreviewedCatElseTheActiveElseTheFirst)
{
    const std::vector<QString> ids{ruleText("vantel-cat"), ruleText("biscuit"), ruleText("miso")};
    struct Case {
        const char* what;
        std::vector<QString> ids;
        const char* previewID;
        const char* activeID;
        std::optional<std::size_t> shown;
    };
    const Case cases[] = {
        {"the previewed cat", ids, "miso", "biscuit", 2},
        {"a deleted previewed cat: the active one", ids, "gone", "biscuit", 1},
        {"neither known: the first", ids, "gone", "also-gone", 0},
        {"an empty preview id: the active one", ids, "", "miso", 2},
        {"no cats", {}, "miso", "miso", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatsTabRules::previewIndex(c.ids, ruleText(c.previewID), ruleText(c.activeID)), c.shown) << c.what;
    }
}

TEST(CatsTabRules, TheBadgeStopsAt99ButSaysTheRealNumber)
{
    struct Case {
        std::size_t count;
        const char* text;
        const char* spoken;
    };
    const Case cases[] = {
        {1, "1", "1 cats"},
        {99, "99", "99 cats"},
        {100, "99+", "100 cats"},
        {250, "99+", "250 cats"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatsTabRules::badgeText(c.count), ruleText(c.text)) << c.count;
        EXPECT_EQ(CatsTabRules::badgeSpoken(c.count), ruleText(c.spoken)) << c.count;
    }
}

TEST(CatsTabRules, DeletingThePreviewedCatMovesThePreviewAnotherCatLeavesIt)
{
    struct Case {
        const char* what;
        const char* deleted;
        const char* preview;
        const char* active;
        std::optional<QString> after;
    };
    const Case cases[] = {
        {"previewed and active: the built-in cat", "biscuit", "biscuit", "biscuit", ruleText("vantel-cat")},
        {"previewed, not active: the active cat", "biscuit", "biscuit", "miso", ruleText("miso")},
        {"another cat: unchanged", "miso", "biscuit", "miso", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatsTabRules::previewAfterDelete(ruleText(c.deleted), ruleText(c.preview), ruleText(c.active)), c.after) << c.what;
    }
}

TEST(CatsTabRules, ACardsChipAndMenuFollowItsStateAndSource)
{
    using Chip = CatsTabRules::CardChip;
    struct Case {
        const char* what;
        CatSource source;
        bool selected;
        bool active;
        bool adopting;
        Chip chip;
        CatsTabRules::Menu menu;
    };
    const Case cases[] = {
        {"plain made cat", CatSource::generated, false, false, false, Chip::tapToPreview,
            {.adopt = true, .remove = true}},
        {"previewed made cat", CatSource::generated, true, false, false, Chip::previewing,
            {.adopt = true, .remove = true}},
        {"on the desktop wins over previewing", CatSource::generated, true, true, false, Chip::onDesktop,
            {.adopt = false, .remove = true}},
        {"getting ready wins over previewing", CatSource::generated, true, false, true, Chip::gettingReady,
            {.adopt = true, .remove = true}},
        {"on the desktop wins over getting ready again", CatSource::generated, false, true, true, Chip::onDesktop,
            {.adopt = false, .remove = true}},
        {"a preset cannot be deleted", CatSource::preset, false, false, false, Chip::tapToPreview,
            {.adopt = true, .remove = false}},
        {"an active preset has no items", CatSource::preset, false, true, false, Chip::onDesktop, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatsTabRules::cardChip(c.selected, c.active, c.adopting), c.chip) << c.what;
        EXPECT_EQ(CatsTabRules::menu(c.source, c.active), c.menu) << c.what;
    }
    EXPECT_EQ(CatsTabRules::chipLook(Chip::onDesktop).style, NemiChipStyle::tone(NemiTone::success));
    EXPECT_EQ(CatsTabRules::chipLook(Chip::previewing).title, ruleText("Previewing"));
    EXPECT_EQ(CatsTabRules::chipLook(Chip::tapToPreview).symbol, ruleText("hand.tap.fill"));
    EXPECT_EQ(CatsTabRules::chipLook(Chip::gettingReady).title, ruleText("Getting ready…"));
}

TEST(CatsTabRules, EveryChangeMovesWithItsOwnSpringOrTheCrossfade)
{
    using Change = CatsTabRules::Change;
    struct Case {
        Change change;
        SpringCurve spring;
    };
    const Case cases[] = {{Change::select, {0.35, 1.0}}, {Change::adopt, {0.4, 0.65}}, {Change::newCat, {0.5, 0.7}}};
    for (const Case& c : cases) {
        const MotionCurve curve = CatsTabRules::motion(c.change, false);
        EXPECT_EQ(curve.kind, MotionCurve::Kind::spring);
        EXPECT_EQ(curve.spring, c.spring);
        EXPECT_EQ(CatsTabRules::motion(c.change, true), crossfade);
    }
}

TEST(CatsTabRules, TheSentencesSayThisComputerAndPutTheNameInAfterwards)
{
    // A name with "Mac" in it is the person's and stays as it is.
    const QString name = ruleText("Mac the Cat");
    EXPECT_EQ(CatsTabRules::goneToast(name), ruleText("Mac the Cat is gone from this computer."));
    EXPECT_EQ(CatsTabRules::notRemovedToast(name), ruleText("Mac the Cat could not be removed from this computer."));
    EXPECT_EQ(CatsTabRules::confirmMessage(name),
        ruleText("Mac the Cat's clips are removed from this computer. Cats you made stay in your account."));
    EXPECT_EQ(CatsTabRules::confirmTitle(name), ruleText("Say goodbye to Mac the Cat?"));
    EXPECT_EQ(CatsTabRules::confirmTitle(std::nullopt), ruleText("Say goodbye to this cat?"));
    EXPECT_EQ(CatsTabRules::adoptedToast(name), ruleText("Mac the Cat is on your desktop now."));
    EXPECT_EQ(CatsTabRules::cardLabel(name, true), ruleText("Mac the Cat, on your desktop"));
    EXPECT_EQ(CatsTabRules::cardLabel(name, false), name);
    EXPECT_EQ(CatsTabRules::readyBody(ruleText("Biscuit")), ruleText("Biscuit is ready. Come say hello."));
}

TEST(CatsTabRules, ThePreviewStandsSideBySideFrom664)
{
    EXPECT_FALSE(CatsTabRules::sideBySide(663.5));
    EXPECT_TRUE(CatsTabRules::sideBySide(664));
}

} // namespace
} // namespace nemi

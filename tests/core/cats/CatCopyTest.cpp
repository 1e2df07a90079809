// What a cat's pack lets it do, and the words the Cats tab says about it.

#include "core/cats/CatAbilities.h"
#include "core/cats/CatCopy.h"

#include "support/clips/TestPack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nemi {
namespace {

using test::pack;

QString word(const char* text)
{
    return QString::fromUtf8(text);
}

// A pack that rests in "sit" and can lie in each lying pose, listed in an
// order other than the one the phrases keep.
const std::vector<const char*> restsInEveryLyingPose{"idle-sit", "idle-lie", "idle-curled", "idle-sphinx", "idle-loaf",
    "tr-sit-to-lie", "tr-lie-to-sit", "tr-sit-to-curled", "tr-curled-to-sit", "tr-sit-to-sphinx", "tr-sphinx-to-sit",
    "tr-sit-to-loaf", "tr-loaf-to-sit"};

TEST(CatAbilities, EachFlagComesOnlyFromTheClipsThatCount)
{
    struct Case {
        const char* what;
        std::vector<const char*> files;
        CatAbilities expected;
    };
    const auto with = [](auto set) {
        CatAbilities abilities;
        set(abilities);
        return abilities;
    };
    const std::vector<Case> cases{
        {"a plain sitting cat", {"idle-sit"}, {}},
        {"lying poses in their fixed order", restsInEveryLyingPose,
            with([](CatAbilities& a) { a.lies = {word("loaf"), word("sphinx"), word("curled"), word("lie")}; })},
        {"a pack that idles in the loaf never lists it",
            {"idle-loaf", "idle-sphinx", "tr-loaf-to-sphinx", "tr-sphinx-to-loaf"},
            with([](CatAbilities& a) { a.lies = {word("sphinx")}; })},
        {"a grooming transition does not groom", {"idle-sit", "idle-stand", "tr-sit-to-stand-groom", "tr-stand-to-sit"}, {}},
        {"a licking act grooms", {"idle-sit", "act-sit-lick"}, with([](CatAbilities& a) { a.grooms = true; })},
        {"a grooming loop grooms", {"idle-sit", "idle-sit-groom"}, with([](CatAbilities& a) { a.grooms = true; })},
        {"a yawning act yawns", {"idle-sit", "act-sit-yawn"}, with([](CatAbilities& a) { a.yawns = true; })},
        {"a looking act does not look", {"idle-sit", "act-sit-look"}, {}},
        {"a loop of looking looks", {"idle-sit", "idle-sit-looking"}, with([](CatAbilities& a) { a.looks = true; })},
        {"a high five off the hub does not count",
            {"idle-sit", "idle-stand", "tr-sit-to-stand", "tr-stand-to-sit", "act-stand-highfive"}, {}},
        {"only \"highfive\" itself counts", {"idle-sit", "act-sit-highfive2"}, {}},
        {"a high five on the hub", {"idle-sit", "act-sit-highfive"}, with([](CatAbilities& a) { a.highFives = true; })},
        {"a gait stands", {"idle-sit", "loop-walk", "tr-sit-to-walk", "tr-walk-to-sit"},
            with([](CatAbilities& a) { a.stands = true; })},
        {"strike acts tap", {"idle-stand", "act-stand-hit-mid", "act-stand-hit-low"},
            with([](CatAbilities& a) { a.taps = true; })},
    };
    for (const Case& c : cases) {
        const ClipLibrary library = pack(c.files);
        EXPECT_EQ(CatAbilities(&library), c.expected) << c.what;
    }
    EXPECT_EQ(CatAbilities(nullptr), CatAbilities()) << "no library";
}

TEST(CatCopy, PhrasesAndTaglineFollowTheAbilities)
{
    struct Case {
        const char* what;
        CatSource source;
        CatAbilities abilities;
        QStringList phrases;
        const char* tagline;
    };
    CatAbilities everything;
    everything.lies = {word("loaf"), word("sphinx"), word("curled"), word("lie"), word("perch")};
    everything.grooms = everything.yawns = everything.looks = everything.highFives = everything.stands = true;
    everything.taps = true;
    CatAbilities strikesWithoutGait;
    strikesWithoutGait.taps = true;
    CatAbilities walks;
    walks.stands = true;
    const std::vector<Case> cases{
        {"nothing", CatSource::generated, {}, {word("sits")}, "Made by you · cannot tap a file or a button for you."},
        {"everything, and a lying pose without words", CatSource::preset, everything,
            {word("sits"), word("loafs"), word("lies like a sphinx"), word("curls up to sleep"), word("lies down"), word("grooms"),
                word("yawns"), word("looks around"), word("high five"), word("stands"), word("taps with one paw")},
            "Comes with Nemi · pops up by a file, a Skip button or an app's window and taps it with one paw."},
        {"tapping wins over standing, and needs no gait", CatSource::generated, strikesWithoutGait,
            {word("sits"), word("taps with one paw")},
            "Made by you · pops up by a file, a Skip button or an app's window and taps it with one paw."},
        {"standing alone", CatSource::preset, walks, {word("sits"), word("stands")},
            "Comes with Nemi · stands up, but cannot tap the screen."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatCopy::abilities(c.abilities), c.phrases) << c.what;
        EXPECT_EQ(CatCopy::tagline(c.source, c.abilities), QString::fromUtf8(c.tagline)) << c.what;
    }
}

} // namespace
} // namespace nemi

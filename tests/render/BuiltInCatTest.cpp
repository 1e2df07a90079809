#include "render/ClipCatRenderer.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "cats/decoding/DecodedClip.h"
#include "support/TestText.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/render/TestApplication.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace nemi {
namespace {

using nemi::test::q;

// The built-in cat as the program finds it in the build tree: through the
// cat store's built-in folder and the pack loader.
class BuiltInCatTest : public ::testing::Test {
protected:
    BuiltInCatTest()
        : store(QUrl::fromLocalFile(q(NEMI_BUILT_IN_PETS)), QUrl::fromLocalFile(made.path()), settings, downloader)
    {
    }

    ClipLibrary library() const
    {
        const auto opened = loader.open(store.clipLayers(CatStore::kDefaultCatID));
        EXPECT_TRUE(opened);
        return opened.value_or(ClipLibrary({}, {}, {}, [](const QUrl&) { return std::nullopt; }));
    }

    QTemporaryDir made;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    CatStore store;
    CodecClipDurationReader durations{test::builtMovieCodecs()};
    ClipPackLoader loader{durations};
};

TEST_F(BuiltInCatTest, TheStoreListsNemiAndItsManifestDecodes)
{
    const auto nemi = store.cat(CatStore::kDefaultCatID);
    ASSERT_TRUE(nemi);
    EXPECT_EQ(nemi->name, q("Nemi"));
    EXPECT_EQ(nemi->source, CatProfile::Source::preset);
    EXPECT_EQ(store.activeID(), CatStore::kDefaultCatID);

    // One bad entry would void the whole file without a word.
    const auto layers = store.clipLayers(CatStore::kDefaultCatID);
    ASSERT_EQ(layers.size(), 1u);
    const auto read = ClipPackLoader::readManifest(layers.front());
    ASSERT_TRUE(read && *read);
    const ClipManifest& manifest = **read;
    EXPECT_EQ(library().manifest(), manifest);
    EXPECT_EQ(manifest.facing, q("right"));
    ASSERT_TRUE(manifest.walkSpeed && manifest.runSpeed);
    // Within what the overlay hands the engine unclamped.
    EXPECT_GE(*manifest.walkSpeed, 40);
    EXPECT_LE(*manifest.walkSpeed, 200);
    EXPECT_GE(*manifest.runSpeed, 120);
    EXPECT_LE(*manifest.runSpeed, 600);
    EXPECT_GT(library().stopCarry(q("walk"), q("sit")).value_or(0), 0);
    EXPECT_GT(library().footfallWait(q("walk"), 24).value_or(0), 0);
}

// Every movie decodes with transparency, at the pack's frame rate, width and
// colour tag, so the renderer never warns about one.
TEST_F(BuiltInCatTest, EveryClipDecodesWithTransparencyAndOneShape)
{
    const ClipLibrary cat = library();
    std::set<QUrl> movies;
    std::set<QString> colours;
    for (const Clip& clip : cat.clips()) {
        if (!movies.insert(clip.url).second) {
            continue;
        }
        const auto decoded = DecodedClip::decode(*test::builtMovieCodec(), clip, 0.25);
        ASSERT_TRUE(decoded.has_value()) << clip.name.toStdString() << ": " << decoded.error().message.toStdString();
        const DecodedClip& d = **decoded;
        EXPECT_EQ(d.fps, 24) << clip.name.toStdString();
        EXPECT_EQ(d.sourceSize.width, cat.manifest().frameSize.value_or(0)) << clip.name.toStdString();
        colours.insert(d.colour);
        // The crop keeps a margin round the cat: its corner is clear, its middle is not.
        const QImage& frame = d.frames.front();
        EXPECT_EQ(frame.pixelColor(0, 0).alpha(), 0) << clip.name.toStdString();
        const PixelRect& b = d.bounds.front();
        EXPECT_FALSE(b.isEmpty()) << clip.name.toStdString();
    }
    EXPECT_GE(movies.size(), 40u);
    EXPECT_EQ(colours.size(), 1u);
}

std::vector<QString> warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        warnings.push_back(message);
    }
}

TEST_F(BuiltInCatTest, TheRendererLoadsEveryPinnedClipWithoutAWarning)
{
    test::testApplication();
    const ClipLibrary cat = library();
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    // Drawn small, the clips decode at about the quarter scale of the first
    // picture, which keeps the test quick; what is checked does not depend on it.
    auto renderer = ClipCatRenderer::make(cat, 40, 1, movieDecoder(test::builtMovieCodecs()), ClipCatRenderer::Loading::background);
    ASSERT_TRUE(renderer);
    const bool ready = QTest::qWaitFor([&] { return renderer->loadState() == ClipCatRenderer::LoadState::ready; }, 60000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(renderer->supply().failed().empty());
    EXPECT_EQ(warnings, std::vector<QString>{});
    EXPECT_GT(renderer->supply().pinnedClips().size(), 15u);
    EXPECT_EQ(renderer->placement().anchor(), QPointF(*cat.manifest().anchorX, *cat.manifest().floorY));
    renderer->detach();
}

struct Expected {
    AnimationName animation;
    const char* pose;
    const char* keyword; // null: none
    bool ownLoop;        // a loop carries the keyword
};

// What each animation shows, with no pose to keep and no acts: the pack's
// own rows first, then the built-in ones. Where the pack has no clip made
// for it, a keyword falls back to the pose's first loop (eating, sleeping);
// the animations the engine's physics show (dragged, thrown, falling,
// landing, hopping) fall back to the idle goal, and the jump animations to
// poses the jump clips stand in for.
const Expected kGoals[] = {
    {AnimationName::idle, "sit", nullptr, false},
    {AnimationName::blink, "sit", "blink", true},
    {AnimationName::walk, "walk", nullptr, false},
    {AnimationName::run, "run", nullptr, false},
    {AnimationName::sit, "sit", nullptr, false},
    {AnimationName::groom, "sit", "lick", true},
    {AnimationName::yawn, "stretch", "yawn", true},
    {AnimationName::sleep, "curled", "sleep", false},
    {AnimationName::wake, "sit", nullptr, false},
    {AnimationName::jumpTakeoff, "stand", nullptr, false},
    {AnimationName::jumpAir, "stretch", nullptr, false},
    {AnimationName::jumpLand, "sit", nullptr, false},
    {AnimationName::eat, "sit", "eat", false},
    {AnimationName::petted, "sit", "content", true},
    {AnimationName::lookAtCursor, "sit", "look", true},
    {AnimationName::chaseCursor, "run", nullptr, false},
    {AnimationName::sleepy, "loaf", nullptr, false},
    {AnimationName::dragged, "sit", nullptr, false},
    {AnimationName::thrown, "sit", nullptr, false},
    {AnimationName::falling, "sit", nullptr, false},
    {AnimationName::land, "sit", nullptr, false},
    {AnimationName::thinking, "sphinx", "look", true},
    {AnimationName::working, "stand", nullptr, false},
    {AnimationName::waitingApproval, "sit", nullptr, false},
    {AnimationName::celebrate, "sit", "yes", true},
    {AnimationName::confused, "sit", "no", true},
    {AnimationName::attend, "sit", "look", true},
    {AnimationName::pushLeft, "sit", "push-left", true},
    {AnimationName::pushRight, "sit", "push-right", true},
    {AnimationName::hop, "sit", nullptr, false},
};
static_assert(std::size(kGoals) == allCases<AnimationName>.size(), "every animation has a row");

TEST_F(BuiltInCatTest, EveryAnimationHasItsGoalAndALoopToShowIt)
{
    const ClipLibrary cat = library();
    for (const Expected& row : kGoals) {
        const QString name = rawValue(row.animation);
        const auto goal = cat.goal(name, std::nullopt, false);
        ASSERT_TRUE(goal) << name.toStdString();
        const std::optional<QString> keyword = row.keyword ? std::optional(q(row.keyword)) : std::nullopt;
        EXPECT_EQ(*goal, (ClipGoal{q(row.pose), keyword, std::nullopt})) << name.toStdString();
        EXPECT_EQ(cat.hasLoopOfItsOwn(*goal), row.ownLoop) << name.toStdString();
        EXPECT_TRUE(cat.loop(goal->pose, goal->keyword)) << name.toStdString();
    }
    // With acts, celebrating and puzzlement are acts of the sitting cat.
    for (const auto& [animation, act] : {std::pair{"celebrate", "act-sit-happy"}, std::pair{"confused", "act-sit-confused"}}) {
        const auto goal = cat.goal(q(animation), std::nullopt, true);
        ASSERT_TRUE(goal && goal->act) << animation;
        EXPECT_EQ(goal->act->name, q(act));
        EXPECT_EQ(goal->pose, q("sit"));
    }
}

TEST_F(BuiltInCatTest, ThePackCanDoWhatTheEngineAsksOfACat)
{
    const ClipLibrary cat = library();
    const MotionCapabilities can = cat.motionCapabilities(true, {});
    EXPECT_TRUE(can.canWalk);
    EXPECT_TRUE(can.canRun);
    EXPECT_TRUE(can.canJump);
    EXPECT_TRUE(can.hasSideView);
    EXPECT_TRUE(can.turnsInPlace);
    EXPECT_FALSE(can.canHop) << "a cat that walks does not hop";
    EXPECT_TRUE(cat.hasGait());

    // Rest poses round the sitting hub, asleep curled up, drowsy in a loaf;
    // a night ends with the stretch from curled up to sitting.
    const auto graph = cat.restPoseGraph({});
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->hub(), q("sit"));
    EXPECT_EQ(graph->roles(), (std::map<QString, RestPoseRole>{{q("sit"), RestPoseRole::hub},
                                                               {q("loaf"), RestPoseRole::drowsy},
                                                               {q("sphinx"), RestPoseRole::lying},
                                                               {q("curled"), RestPoseRole::sleep}}));
    EXPECT_EQ(graph->stretch(), (RestPoseMove{q("curled"), q("sit")}));

    // Paw strikes at two heights, the middle one above the low one.
    EXPECT_TRUE(cat.canStrike());
    const auto mid = cat.act(q("act-stand-hit-mid")), low = cat.act(q("act-stand-hit-low"));
    ASSERT_TRUE(mid && low);
    const auto midContact = cat.contact(*mid), lowContact = cat.contact(*low);
    ASSERT_TRUE(midContact && lowContact);
    EXPECT_EQ(midContact->reach, Reach::mid);
    EXPECT_EQ(lowContact->reach, Reach::low);
    EXPECT_LT(midContact->tip.y, lowContact->tip.y - 20);

    // The high five the tricks look for among the home pose's acts.
    const auto sitActs = cat.acts(q("sit"));
    EXPECT_TRUE(std::any_of(sitActs.begin(), sitActs.end(), [](const Clip& act) { return act.variant == q("highfive"); }));

    // Petting purrs where the cat sits or lies, and nowhere else.
    EXPECT_EQ(cat.petting(q("sit")), (ClipGoal{q("sit"), q("content"), std::nullopt}));
    EXPECT_EQ(cat.petting(q("loaf")), (ClipGoal{q("loaf"), q("content"), std::nullopt}));
    EXPECT_EQ(cat.petting(q("stand")), std::nullopt);

    // Pushing aside has clips of its own, drawn for one direction each.
    EXPECT_TRUE(cat.hasClipOfItsOwn(q("push_left")));
    EXPECT_TRUE(cat.hasClipOfItsOwn(q("push_right")));
}

} // namespace
} // namespace nemi

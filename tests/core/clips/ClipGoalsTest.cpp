#include "core/clips/ClipLibrary.h"

#include "support/TestText.h"
#include "support/clips/TestPack.h"

#include "core/geometry/AnimationName.h"

#include <gtest/gtest.h>

#include <map>

namespace nemi {
namespace {

using nemi::test::q;

} // namespace

void PrintTo(const ClipGoal& goal, std::ostream* out)
{
    *out << goal.pose.toStdString() << " keyword " << goal.keyword.value_or(QStringLiteral("(none)")).toStdString()
         << " act " << (goal.act ? goal.act->name.toStdString() : "(none)");
}

namespace {

ClipLibrary goalsPack(const std::vector<const char*>& names, const ClipManifest::Animations& rows = {})
{
    ClipManifest manifest;
    if (!rows.empty()) {
        manifest.animations = rows;
    }
    return test::pack(names, std::move(manifest));
}

ClipGoal plain(const char* pose)
{
    return {q(pose), std::nullopt, std::nullopt};
}

ClipGoal keyed(const char* pose, const char* keyword)
{
    return {q(pose), q(keyword), std::nullopt};
}

std::optional<ClipGoal> goal(const ClipLibrary& library, const char* animation,
    std::optional<const char*> current = std::nullopt, bool acts = true)
{
    return library.goal(q(animation), current ? std::optional(q(*current)) : std::nullopt, acts);
}

TEST(ClipGoals, IdlePrefersTheBestPoseOverTheCurrentOne)
{
    const auto both = goalsPack({"idle-sit", "idle-stand"});
    EXPECT_EQ(goal(both, "idle", "stand"), plain("sit"));
    EXPECT_EQ(goal(both, "idle", "sit"), plain("sit"));
    EXPECT_EQ(goal(goalsPack({"idle-stand"}), "idle", "sit"), plain("stand"));
}

TEST(ClipGoals, AKeywordLoopOfTheCurrentPoseKeepsTheCatInPlace)
{
    const auto lookSit = goalsPack({"idle-sit", "idle-sit-look", "idle-stand"});
    EXPECT_EQ(goal(lookSit, "look_at_cursor", "stand"), keyed("sit", "look"));

    const auto blinking = goalsPack({"idle-sit", "idle-sphinx", "idle-sphinx-blink"});
    EXPECT_EQ(goal(blinking, "blink", "sphinx"), keyed("sphinx", "blink"));
    EXPECT_EQ(goal(blinking, "blink", "sit"), plain("sit"));
    EXPECT_EQ(goal(blinking, "blink"), plain("sit"));

    EXPECT_EQ(goal(goalsPack({"idle-sit", "idle-sphinx"}), "blink", "sphinx"), plain("sit"));
}

TEST(ClipGoals, CelebrateWithAndWithoutActs)
{
    const auto withWave = goalsPack({"idle-sit", "idle-stand", "idle-stand-wave", "act-sit-happy"});
    EXPECT_EQ(goal(withWave, "celebrate", "stand"), keyed("stand", "wave"));

    const auto withoutWave = goalsPack({"idle-sit", "idle-stand", "act-sit-happy"});
    const auto happy = goal(withoutWave, "celebrate", "stand");
    ASSERT_TRUE(happy.has_value() && happy->act.has_value());
    EXPECT_EQ(happy->pose, q("sit"));
    EXPECT_FALSE(happy->keyword.has_value());
    EXPECT_EQ(happy->act->name, q("act-sit-happy"));

    EXPECT_EQ(goal(withoutWave, "celebrate", std::nullopt, false), keyed("sit", "yes"));
}

TEST(ClipGoals, AnActOfTheCurrentPoseWinsWhenTheBestIsAnAct)
{
    const auto lib = goalsPack({"idle-sit", "idle-stand", "act-sit-happy", "act-stand-happy"},
        {{q("celebrate"), {q("act:sit:happy"), q("act:stand:happy")}}});
    EXPECT_EQ(goal(lib, "celebrate", "stand")->act->name, q("act-stand-happy"));
    EXPECT_EQ(goal(lib, "celebrate", "sit")->act->name, q("act-sit-happy"));
}

TEST(ClipGoals, EntriesAreCutAtColons)
{
    const auto lib = goalsPack({"idle-sit", "idle-sit-look", "idle-stand"});
    const struct {
        const char* entry;
        ClipGoal goal;
    } cases[] = {
        {"sit::look", keyed("sit", "look")},
        {"sit:look:left", keyed("sit", "look:left")},
        {"sit:look::left", keyed("sit", "look::left")},
        {"sit:look:", keyed("sit", "look")},
        {":sit", plain("sit")},
        {"stand", plain("stand")},
    };
    for (const auto& c : cases) {
        const auto custom = goalsPack({"idle-sit", "idle-sit-look", "idle-stand"}, {{q("hop"), {q(c.entry)}}});
        EXPECT_EQ(goal(custom, "hop"), c.goal) << c.entry;
    }
    // Entries that name nothing, or an act in the wrong shape, are passed over.
    const auto odd = goalsPack({"idle-sit", "idle-stand", "idle-act"},
        {{q("hop"), {q(""), q(":::"), q("act:stand"), q("act"), q("act:stand:wave"), q("stand")}}});
    EXPECT_EQ(goal(odd, "hop"), plain("stand"));
    EXPECT_EQ(goal(lib, "hop"), plain("sit"));
}

TEST(ClipGoals, ManifestRowsComeFirst)
{
    const auto lib = goalsPack({"idle-sit", "idle-loaf", "idle-loaf-bath"}, {{q("groom"), {q("loaf:bath")}}});
    EXPECT_EQ(goal(lib, "groom"), keyed("loaf", "bath"));
    const auto entries = lib.preferences(q("groom"));
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries.front(), q("loaf:bath"));
    EXPECT_EQ(entries[1], q("sit:lick"));
}

TEST(ClipGoals, UnservedNamesFallBackToIdleThenTheFirstLoop)
{
    const auto lib = goalsPack({"idle-stand", "idle-sit"});
    EXPECT_EQ(goal(lib, "hop", "stand"), plain("sit"));
    EXPECT_EQ(goal(lib, "no such animation"), plain("sit"));

    const auto perch = goalsPack({"tr-perch-to-perch-high", "idle-perch", "idle-perch-2"});
    EXPECT_EQ(goal(perch, "idle"), plain("perch"));
    EXPECT_EQ(goal(perch, "groom", "perch-high"), plain("perch"));

    EXPECT_FALSE(goal(goalsPack({"tr-sit-to-stand", "act-sit-wave"}), "idle").has_value());
}

TEST(ClipGoals, ClipsOfTheirOwn)
{
    const auto pushing = goalsPack({"idle-sit", "idle-sit-push-left"});
    const auto plainSit = goalsPack({"idle-sit"});
    EXPECT_TRUE(pushing.hasClipOfItsOwn(q("push_left")));
    EXPECT_FALSE(plainSit.hasClipOfItsOwn(q("push_left")));
    EXPECT_EQ(goal(plainSit, "push_left"), keyed("sit", "push-left"));
    EXPECT_FALSE(plainSit.hasLoopOfItsOwn(*goal(plainSit, "push_left")));
    EXPECT_TRUE(goalsPack({"idle-sit", "act-sit-happy"}).hasClipOfItsOwn(q("celebrate")));
    EXPECT_FALSE(goalsPack({"tr-a-to-b"}).hasClipOfItsOwn(q("idle")));
}

TEST(ClipGoals, PettingOnlyInTheCurrentPoseWithAClipMadeForIt)
{
    const auto lib = goalsPack({"idle-sit", "idle-loaf", "idle-loaf-content"});
    EXPECT_EQ(lib.petting(q("loaf")), keyed("loaf", "content"));
    EXPECT_FALSE(lib.petting(q("sit")).has_value());

    const auto bellyUp = goalsPack({"idle-sit", "idle-loaf", "idle-loaf-content", "idle-belly-up"});
    EXPECT_FALSE(bellyUp.petting(q("belly-up")).has_value());
    EXPECT_EQ(bellyUp.petting(q("loaf")), keyed("loaf", "content"));
}

TEST(ClipGoals, GestureActsComeOnlyFromManifestRows)
{
    const std::vector<const char*> files{"idle-sit", "act-sit-yawn", "act-sit-lick", "act-sit-wave", "act-loaf-yawn"};
    EXPECT_TRUE(goalsPack(files).gestureActs(q("sit")).empty());
    const auto lib = goalsPack(
        files, {{q("groom"), {q("act:sit:lick")}}, {q("yawn"), {q("act:sit:yawn"), q("act:loaf:yawn")}}});
    const auto gestures = lib.gestureActs(q("sit"));
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_EQ(gestures[0].name, q("act-sit-yawn"));
    EXPECT_EQ(gestures[1].name, q("act-sit-lick"));
    EXPECT_EQ(lib.gestureActs(q("loaf")).size(), 1u);
}

// A pack with every built-in pose: each animation's goal is its first
// built-in entry; the six names without a row fall back to idle.
TEST(ClipGoals, EveryAnimationOfAFullPack)
{
    const auto full = goalsPack({"idle-sit", "idle-sit-lick", "idle-sit-yes", "idle-sit-look", "idle-sit-eat",
        "idle-sit-push-left", "idle-sit-push-right", "idle-stand", "idle-stand-wave", "idle-walk", "idle-run",
        "idle-curled-sleep", "idle-stretch-yawn", "idle-stretch", "idle-loaf", "idle-belly-up", "idle-attend",
        "idle-sphinx-look", "idle-crouch", "act-sit-happy", "tr-sit-to-belly-up"});
    const std::map<AnimationName, ClipGoal> expected{
        {AnimationName::idle, plain("sit")},
        {AnimationName::blink, plain("sit")},
        {AnimationName::walk, plain("walk")},
        {AnimationName::run, plain("run")},
        {AnimationName::chaseCursor, plain("run")},
        {AnimationName::sit, plain("sit")},
        {AnimationName::waitingApproval, plain("sit")},
        {AnimationName::groom, keyed("sit", "lick")},
        {AnimationName::yawn, keyed("stretch", "yawn")},
        {AnimationName::sleep, keyed("curled", "sleep")},
        {AnimationName::sleepy, plain("loaf")},
        {AnimationName::wake, plain("stretch")},
        {AnimationName::eat, keyed("sit", "eat")},
        {AnimationName::petted, plain("belly-up")},
        {AnimationName::lookAtCursor, keyed("sit", "look")},
        {AnimationName::thinking, keyed("sphinx", "look")},
        {AnimationName::working, plain("stand")},
        {AnimationName::attend, plain("attend")},
        {AnimationName::celebrate, {q("sit"), std::nullopt, full.acts(q("sit")).front()}},
        {AnimationName::confused, keyed("sit", "no")},
        {AnimationName::pushLeft, keyed("sit", "push-left")},
        {AnimationName::pushRight, keyed("sit", "push-right")},
        {AnimationName::jumpTakeoff, plain("crouch")},
        {AnimationName::jumpAir, plain("stretch")},
    };
    for (const AnimationName name : allCases<AnimationName>) {
        const auto found = expected.find(name);
        const ClipGoal want = found == expected.end() ? plain("sit") : found->second;
        EXPECT_EQ(full.goal(rawValue(name), std::nullopt, true), want) << rawValue(name).toStdString();
        EXPECT_EQ(ClipLibrary::defaultPreferences().contains(rawValue(name)), found != expected.end())
            << rawValue(name).toStdString();
    }
}

TEST(ClipGoals, FixedTables)
{
    EXPECT_EQ(ClipLibrary::defaultPreferences().size(), 24u);
    EXPECT_EQ(ClipLibrary::gaitPoses(), (ClipLibrary::Poses{q("walk"), q("run"), q("side-walk"), q("trot")}));
    EXPECT_EQ(ClipLibrary::lyingPoses(), (ClipLibrary::Poses{q("lie"), q("loaf"), q("sphinx"), q("curled")}));
}

} // namespace
} // namespace nemi

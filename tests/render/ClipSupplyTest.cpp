#include "render/ClipSupply.h"

#include "render/PackCapabilities.h"

#include "cats/decoding/MovieCodec.h"
#include "support/platform/LogCapture.h"
#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace nemi {
namespace {

using test::pack;
using test::q;

// A supply over fake decodes whose arrivals are only noted.
class ClipSupplyTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }

    ClipSupply& make(const ClipLibrary& library)
    {
        library_ = std::make_unique<ClipLibrary>(library);
        const Clip rest = library_->loops(library_->goal(q("idle"), std::nullopt, false)->pose).front();
        supply = std::make_unique<ClipSupply>(*library_, fakes.decoder(), rest,
            ClipSupply::Arrivals{[this](DecodeResult) { ++firsts; },
                [this](const Clip& clip, DecodeResult decoded, bool pin) {
                    if (supply->ended(clip)) {
                        arrived.push_back(clip.name);
                        if (decoded) {
                            supply->store(clip, *decoded, pin, QSizeF(200, 200));
                        }
                    }
                }});
        return *supply;
    }

    // Shows the resting loop's first decode, as the renderer does when it
    // arrives; it is final, decoded at the scale the cat is drawn at.
    void show(ClipSupply& clips)
    {
        clips.setDecodeScale(0.25, 200);
        clips.keepFirst(*clips.decodeNow(clips.restClip(), 0.25), QSizeF(200, 200), std::nullopt);
        clips.beginShowing();
    }

    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    // Declared before the decoder so that held decodes are let go first.
    std::unique_ptr<ClipLibrary> library_;
    std::unique_ptr<ClipSupply> supply;
    test::FakeDecoder fakes;
    int firsts = 0;
    std::vector<QString> arrived;
};

// A supply let go (its cat replaced) ends the decode under way at once,
// and its movie reader with it, rather than reading the clip whole beside
// the newer cat's: the decode is not asked for again, and the work is over
// for whoever waits on it.
TEST_F(ClipSupplyTest, ASupplyLetGoEndsTheDecodeUnderWay)
{
    ClipSupply& clips = make(pack(test::sitAndStand, "{}"));
    show(clips);
    fakes.hold(q("idle-stand"));
    clips.prefetch(test::loopClip(q("idle-stand"), q("stand")));
    ASSERT_TRUE(waitFor([&] { return fakes.callsFor(q("idle-stand")).size() == 1; }));
    bool ended = false;
    clips.detach();
    clips.whenDecodesEnd([&] { ended = true; });
    ASSERT_TRUE(waitFor([&] { return ended; })) << "the held decode was not stopped";
    EXPECT_EQ(fakes.stopped(), std::vector<QString>{q("idle-stand")});
    EXPECT_EQ(fakes.callsFor(q("idle-stand")).size(), 1U) << "a stopped decode is not tried twice";
    EXPECT_TRUE(arrived.empty());
}

TEST_F(ClipSupplyTest, AClipIsAskedForOnlyWhileShowingAndNeverOnceAtHandUnderWayOrFailed)
{
    ClipSupply& clips = make(pack(test::sitAndStand, "{}"));
    const Clip stand = test::loopClip(q("idle-stand"), q("stand"));
    clips.prefetch(stand);
    EXPECT_TRUE(clips.decoding().empty()) << "nothing is decoded while the first picture loads";
    show(clips);
    fakes.hold(q("idle-stand"));
    clips.prefetch(stand);
    clips.prefetch(stand);
    EXPECT_TRUE(clips.decoding().contains(q("idle-stand")));
    fakes.release(q("idle-stand"));
    ASSERT_TRUE(waitFor([&] { return clips.cache().contains(q("idle-stand")); }));
    EXPECT_TRUE(clips.decoding().empty());
    clips.prefetch(stand);
    EXPECT_EQ(fakes.callsFor(q("idle-stand")).size(), 1U);

    const Clip sitToStand = test::transitionClip(q("tr-sit-to-stand"), q("sit"), q("stand"));
    clips.leaveOut(sitToStand, Error{q("broken")});
    clips.prefetch(sitToStand);
    EXPECT_TRUE(clips.failed().contains(q("tr-sit-to-stand")));
    EXPECT_TRUE(fakes.callsFor(q("tr-sit-to-stand")).empty());

    clips.detach();
    EXPECT_EQ(clips.cache().size(), 0U);
    EXPECT_FALSE(clips.ended(stand)) << "a late result after detach is dropped";
}

// While the decoder is given up (its movie reader failed, which it said
// once), the clips that fail are not at fault: nothing is said of each, and
// once the decoder is back they may be asked for again, the pinned ones at
// once. A clip that fails while the decoder answers is its own fault.
TEST_F(ClipSupplyTest, ClipsThatFailWhileTheDecoderIsGivenUpAreTakenBackOnceItIsBack)
{
    ClipSupply& clips = make(pack(test::sitAndStand, "{}"));
    show(clips);
    test::LogCapture capture;
    fakes.giveUp(true);
    std::set<QString> leftOut;
    for (const Clip& clip : library_->clips()) {
        if (clip.name != clips.restClip().name) {
            clips.leaveOut(clip, Error{describe(MovieFault::noReader)});
            leftOut.insert(clip.name);
            fakes.hold(clip.name);
        }
    }
    EXPECT_EQ(clips.failed(), leftOut);
    EXPECT_TRUE(capture.lines("nemi.render").empty()) << "said for every clip";
    clips.takeBackAfterGivingUp();
    EXPECT_EQ(clips.failed(), leftOut) << "taken back while still given up";

    fakes.giveUp(false);
    clips.takeBackAfterGivingUp();
    EXPECT_TRUE(clips.failed().empty());
    bool pinnedAsked = false;
    for (const Clip& pinned : clips.pinnedClips()) {
        if (leftOut.contains(pinned.name)) {
            EXPECT_TRUE(clips.decoding().contains(pinned.name)) << pinned.name.toStdString();
            pinnedAsked = true;
        }
    }
    EXPECT_TRUE(pinnedAsked);

    const Clip broken = test::transitionClip(q("tr-stand-to-sit"), q("stand"), q("sit"));
    clips.leaveOut(broken, Error{q("broken")});
    clips.takeBackAfterGivingUp();
    EXPECT_TRUE(clips.failed().contains(broken.name));
    EXPECT_EQ(capture.lines("nemi.render").size(), 1U);
}

// What the cat can do follows the clips it has: a gait loop left out while
// the decoder was given up stops the walk, and once it is taken back the
// cat walks again, even when another clip failed before the next frame
// asked, which leaves the failed set as large as it was.
TEST_F(ClipSupplyTest, CapabilitiesFollowTheFailedClipsThroughATakeBack)
{
    ClipSupply& clips = make(pack({"idle-sit", "loop-walk", "tr-sit-to-stand", "idle-stand"}, "{}"));
    show(clips);
    PackCapabilities capabilities(std::make_shared<const ClipLibrary>(*library_), clips);
    EXPECT_TRUE(capabilities(false).canWalk);

    fakes.giveUp(true);
    clips.leaveOut(test::loopClip(q("loop-walk"), q("walk")), Error{describe(MovieFault::noReader)});
    EXPECT_FALSE(capabilities(false).canWalk);
    EXPECT_FALSE(capabilities(false).canWalk) << "asked again, the same";

    fakes.giveUp(false);
    clips.takeBackAfterGivingUp();
    clips.leaveOut(test::transitionClip(q("tr-sit-to-stand"), q("sit"), q("stand")), Error{q("broken")});
    ASSERT_EQ(clips.failed(), std::set<QString>{q("tr-sit-to-stand")});
    EXPECT_TRUE(capabilities(false).canWalk);
    EXPECT_TRUE(capabilities(true).canWalk) << "a question of its own";
}

// The desktop cat rests through its pack's rest poses: with its rest life
// kept at hand, what it plays there is pinned with the first burst, so a cat
// left alone decodes nothing later (visiting a lying pose first decoded it
// then). A stage's cat, which lives no rest life, does not pin them.
TEST_F(ClipSupplyTest, ARestLifeKeptAtHandPinsTheRestPosesLoopsAndTheTransitionsBetweenThem)
{
    ClipSupply& clips = make(pack({"idle-sit", "idle-loaf", "idle-loaf-content", "tr-sit-to-loaf", "tr-loaf-to-sit",
                                      "idle-stand", "tr-sit-to-stand", "tr-stand-to-sit"},
        R"({"clips": {"idle-loaf-content": {"role": "idle"}}})"));
    const auto names = [](const std::vector<Clip>& list) {
        std::set<QString> found;
        for (const Clip& clip : list) {
            found.insert(clip.name);
        }
        return found;
    };
    const std::set<QString> restLife = names(clips.restLifeClips());
    EXPECT_EQ(restLife,
        (std::set<QString>{q("idle-sit"), q("idle-loaf"), q("idle-loaf-content"), q("tr-sit-to-loaf"), q("tr-loaf-to-sit")}));
    EXPECT_FALSE(names(clips.pinnedClips()).contains(q("tr-sit-to-loaf")));
    clips.keepRestLifeAtHand();
    const std::set<QString> kept = names(clips.pinnedClips());
    for (const QString& name : restLife) {
        EXPECT_TRUE(kept.contains(name)) << name.toStdString();
    }
}

TEST_F(ClipSupplyTest, LoadingIsReadyOnceTheLastPinnedClipHasArrived)
{
    ClipSupply& clips = make(pack(test::sitAndStand, "{}"));
    EXPECT_FALSE(clips.shows());
    show(clips);
    EXPECT_TRUE(clips.shows());
    clips.requestPinned();
    EXPECT_FALSE(clips.pendingPins().contains(clips.restClip().name)) << "the first picture is final";
    ASSERT_GT(clips.pendingPins().size(), 1U);
    ASSERT_TRUE(waitFor([&] { return arrived.size() == clips.pendingPins().size(); }));
    for (std::size_t i = 0; i + 1 < arrived.size(); ++i) {
        clips.pinArrived(arrived[i]);
    }
    EXPECT_FALSE(clips.becomesReady()) << "one pinned clip is still awaited";
    clips.pinArrived(arrived.back());
    EXPECT_TRUE(clips.becomesReady());
    EXPECT_EQ(clips.loadState(), ClipSupply::LoadState::ready);
    EXPECT_FALSE(clips.becomesReady()) << "told once";
    EXPECT_TRUE(clips.pinned().contains(arrived.back()));
}

// A burst of clips loaded one after another keeps the decoder ready between
// them (one movie reader for the burst), and lets it go once none is under way.
TEST_F(ClipSupplyTest, TheDecoderIsKeptReadyWhileClipsAreUnderWayAndLetGoOnceTheyHaveArrived)
{
    ClipSupply& clips = make(pack(test::sitAndStand, "{}"));
    fakes.hold(clips.restClip().name);
    clips.decodeFirst(0.25);
    EXPECT_EQ(fakes.keptReady(), 1) << "while the first picture decodes";
    fakes.release(clips.restClip().name);
    ASSERT_TRUE(waitFor([&] { return firsts == 1; }));
    EXPECT_EQ(fakes.keptReady(), 0) << "nothing else under way";

    show(clips);
    std::vector<QString> burst;
    for (const Clip& clip : clips.pinnedClips()) {
        if (clip.name != clips.restClip().name) {
            fakes.hold(clip.name);
            burst.push_back(clip.name);
        }
    }
    ASSERT_GT(burst.size(), 1U);
    clips.requestPinned();
    EXPECT_EQ(fakes.keptReady(), 1) << "one token for the whole burst";
    for (std::size_t i = 0; i + 1 < burst.size(); ++i) {
        fakes.release(burst[i]);
        ASSERT_TRUE(waitFor([&] { return arrived.size() == i + 1; }));
        EXPECT_EQ(fakes.keptReady(), 1) << "kept after " << burst[i].toStdString() << " arrived";
    }
    fakes.release(burst.back());
    ASSERT_TRUE(waitFor([&] { return arrived.size() == burst.size(); }));
    EXPECT_EQ(fakes.keptReady(), 0) << "let go once the last clip arrived";

    const Clip stand = test::loopClip(q("idle-stand-more"), q("stand"));
    fakes.hold(stand.name);
    clips.prefetch(stand);
    EXPECT_EQ(fakes.keptReady(), 1);
    clips.detach();
    EXPECT_EQ(fakes.keptReady(), 0) << "a detached supply keeps nothing, its decode still under way";
    fakes.release(stand.name);
}

TEST_F(ClipSupplyTest, AGoalPlaysALoopThatDidNotFail)
{
    ClipSupply& clips = make(pack({"idle-sit", "idle-sit-tail", "idle-stand"}, "{}"));
    EXPECT_EQ(clips.goalLoop(q("sit"), std::nullopt)->name, q("idle-sit"));
    EXPECT_EQ(clips.goalLoop(q("sit"), q("tail"))->name, q("idle-sit-tail"));
    EXPECT_FALSE(clips.goalLoop(q("lie"), std::nullopt)) << "a pose without loops";
    clips.leaveOut(test::loopClip(q("idle-sit-tail"), q("sit"), q("tail")), Error{q("broken")});
    EXPECT_EQ(clips.goalLoop(q("sit"), q("tail"))->name, q("idle-sit")) << "a failed keyword loop falls back";
    clips.leaveOut(test::loopClip(q("idle-sit"), q("sit")), Error{q("broken")});
    EXPECT_EQ(clips.goalLoop(q("sit"), std::nullopt)->name, clips.restClip().name) << "no loop left: the resting loop";
    EXPECT_EQ(clips.fallbackLoop(q("stand")).name, q("idle-stand"));
}

TEST_F(ClipSupplyTest, StrikeClipsStayDecodedAMinuteAfterTheLastSignOfComputerUse)
{
    ClipSupply& clips = make(pack({"idle-sit", "idle-stand", "act-stand-hit-mid", "act-sit-groom"}, "{}"));
    clips.pinStrikeClips();
    EXPECT_TRUE(clips.strikePins().empty()) << "not while the first picture loads";
    show(clips);
    clips.pinStrikeClips();
    EXPECT_EQ(clips.strikePins(), (std::set<QString>{q("act-stand-hit-mid"), q("idle-stand")}));
    ASSERT_TRUE(waitFor([&] { return clips.cache().contains(q("act-stand-hit-mid")); }));
    EXPECT_FALSE(clips.countDownStrikePins(50));
    clips.keepStrikePins();
    EXPECT_FALSE(clips.countDownStrikePins(50)) << "the while started again";
    EXPECT_TRUE(clips.countDownStrikePins(11));
    EXPECT_TRUE(clips.strikePins().empty());
    EXPECT_FALSE(clips.countDownStrikePins(11)) << "let go once";
    clips.keepStrikePins();
    EXPECT_FALSE(clips.countDownStrikePins(100)) << "nothing kept, nothing to keep again";
}

TEST_F(ClipSupplyTest, EvictionKeepsThePinnedTheStrikeAndTheNamedClips)
{
    ClipSupply& clips = make(pack({"idle-sit", "idle-stand", "act-stand-hit-mid", "tr-sit-to-stand", "tr-stand-to-sit"}, "{}"));
    show(clips);
    clips.pinStrikeClips();
    ASSERT_TRUE(waitFor([&] { return clips.decoding().empty(); }));
    for (const char* name : {"tr-sit-to-stand", "tr-stand-to-sit"}) {
        const Clip clip = *std::find_if(library_->clips().begin(), library_->clips().end(),
            [name](const Clip& c) { return c.name == q(name); });
        clips.store(clip, *clips.decodeNow(clip, 1), false, QSizeF(200, 200));
    }
    EXPECT_EQ(clips.cache().size(), 5U);
    clips.setCacheLimit(1);
    ASSERT_TRUE(clips.overLimit());
    clips.evict({q("tr-stand-to-sit")});
    EXPECT_EQ(clips.cache().size(), 4U);
    EXPECT_FALSE(clips.cache().contains(q("tr-sit-to-stand")));
    EXPECT_TRUE(clips.cache().contains(q("idle-sit"))) << "pinned";
    EXPECT_TRUE(clips.cache().contains(q("idle-stand"))) << "kept for strikes";
    EXPECT_TRUE(clips.cache().contains(q("tr-stand-to-sit"))) << "named";
}

} // namespace
} // namespace nemi

#include "overlay/FileChoreography.h"

#include "core/pet/PetSnapshot.h"
#include "overlay/BattedSceneRules.h"
#include "overlay/FileFlights.h"

#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nemi {
namespace {

const Rect mainScreen{0, 0, 1440, 900};

// A strike director stand-in: it keeps the strikes it is given, or refuses
// them at once; the cat's pack has a push aside of its own, or not.
class ChoreographyFixture {
public:
    explicit ChoreographyFixture(bool ownClip = true)
        : library(ownClip ? test::pack({"idle-sit", "idle-sit-push-left", "idle-sit-push-right"})
                          : test::pack({"idle-sit"}))
        , choreography(slot, {
              .submit =
                  [this](PendingStrike pending) {
                      pending.id = ++serial;
                      if (refuses) {
                          pending.finished(StrikeOutcome::unsupported);
                      } else {
                          strikes.push_back(std::move(pending));
                      }
                      return serial;
                  },
              .releasePress = [this](int id) { log.push_back("release " + std::to_string(id)); },
              .mayPushAside = [this] { return mayPush; },
              .snapshot = &snapshot,
              .mainScreen = [this] { return screen; },
              .show = [this](AnimationName a, double until) { shown.emplace_back(a, until); },
              // No window to lift onto.
              .flightProviders =
                  [] {
                      return FileFlights::Providers{
                          .hosts = [] { return std::vector<FileFlights::Host>{}; },
                          .toDesktop = [](QRectF r) { return Rect{r.x(), r.y(), r.width(), r.height()}; },
                          .reducesMotion = [] { return false; },
                          .icon = [](const QString&, QSize) { return QImage(); },
                          .catBox = [] { return std::nullopt; },
                          .after = [](double, std::function<void()>) {},
                          .now = [] { return 0.0; },
                      };
                  },
              .now = [] { return 10.0; },
          })
    {
    }

    const std::optional<BattedScene>& scene() const { return choreography.battedScene(); }

    int hit()
    {
        return choreography.hit(
            QPointF(100, 100), [this](bool struck) { log.push_back(struck ? "work true" : "work false"); },
            [this] { log.emplace_back("cancelled"); });
    }

    int serial = 0;
    bool refuses = false;
    bool mayPush = true;
    PetSnapshot snapshot{.feet = {100, 0}};
    std::optional<Rect> screen = mainScreen;
    std::vector<PendingStrike> strikes;
    std::vector<std::string> log;
    std::vector<std::pair<AnimationName, double>> shown;
    ClipLibrary library;
    CatSlot slot;
    test::RecordingCatRenderer& renderer = test::installRecording(slot, &library);
    FileChoreography choreography;
};

TEST(FileChoreographyTest, ExactlyOneAnswerComesHoweverTheStrikeEnds)
{
    struct Case {
        const char* name;
        bool contact;
        StrikeOutcome outcome;
        std::vector<std::string> log;
        bool pushed;
    };
    const Case cases[] = {
        {"contact, then hit", true, StrikeOutcome::hit, {"work true", "release 1"}, false},
        {"hit without a contact", false, StrikeOutcome::hit, {"work true"}, false},
        {"cancelled after the contact", true, StrikeOutcome::cancelled, {"work true", "release 1"}, false},
        {"cancelled before the contact", false, StrikeOutcome::cancelled, {"cancelled"}, false},
        {"not made", false, StrikeOutcome::unsupported, {"work false"}, true},
        {"out of time", false, StrikeOutcome::timedOut, {"work false"}, true},
        {"not made after the contact", true, StrikeOutcome::unsupported, {"work true", "release 1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoreographyFixture f;
        EXPECT_EQ(f.hit(), 1);
        ASSERT_EQ(f.strikes.size(), 1u);
        EXPECT_EQ(f.strikes[0].kind, StrikeKind::click);
        EXPECT_EQ(f.strikes[0].point, QPointF(100, 100));
        f.strikes[0].lead();
        if (c.contact) {
            f.strikes[0].contact();
            ASSERT_TRUE(f.scene());
            EXPECT_EQ(f.scene()->strike, 1);
        }
        f.strikes[0].finished(c.outcome);
        f.strikes[0].finished(c.outcome);
        EXPECT_EQ(f.log, c.log);
        EXPECT_EQ(f.shown.size(), c.pushed ? 1u : 0u);
    }
}

TEST(FileChoreographyTest, AStrikeRefusedAtOnceAnswersBeforeHitReturnsAndIdsFollowOneAnother)
{
    ChoreographyFixture f;
    f.refuses = true;
    EXPECT_EQ(f.hit(), 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"work false"}));
    ASSERT_EQ(f.shown.size(), 1u);
    EXPECT_EQ(f.shown[0], std::pair(AnimationName::pushRight, 10.0 + FileChoreography::pushShown));
    f.refuses = false;
    EXPECT_EQ(f.hit(), 2);
    EXPECT_EQ(f.hit(), 3);
}

TEST(FileChoreographyTest, ThePushAsideLeavesTheMiddleOfThePrimaryScreenAndNeedsItsOwnClip)
{
    using A = AnimationName;
    EXPECT_EQ(FileChoreography::pushDirection(719.9, mainScreen), A::pushRight);
    EXPECT_EQ(FileChoreography::pushDirection(720, mainScreen), A::pushLeft);
    EXPECT_EQ(FileChoreography::pushDirection(-1, std::nullopt), A::pushRight);
    EXPECT_EQ(FileChoreography::pushDirection(0, std::nullopt), A::pushLeft);

    struct Case {
        const char* name;
        bool mayPush;
        bool ownClip;
        bool shown;
    };
    const Case cases[] = {
        {"plain sight, own clip", true, true, true},
        {"no clip of its own", true, false, false},
        {"held, hidden or away", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoreographyFixture f(c.ownClip);
        f.mayPush = c.mayPush;
        f.snapshot.feet.x = 720;
        f.refuses = true;
        f.hit();
        EXPECT_EQ(f.log, (std::vector<std::string>{"work false"}));
        ASSERT_EQ(f.shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(f.shown[0].first, A::pushLeft);
        }
    }
}

TEST(FileChoreographyTest, AFailedLiftTakesNoIdAndLeavesTheSceneEmpty)
{
    ChoreographyFixture f;
    f.hit();
    f.strikes[0].contact();
    EXPECT_EQ(f.choreography.liftIcon(QStringLiteral("/f"), QImage(), {10, 10, 64, 64}), std::nullopt);
    ASSERT_TRUE(f.scene());
    EXPECT_TRUE(f.scene()->copies.empty());
    ASSERT_FALSE(f.renderer.staysInPose.empty());
    EXPECT_TRUE(f.renderer.staysInPose.back()) << "the cat holds its pose while the scene is open";
}

} // namespace
} // namespace nemi

#include "overlay/PresenceController.h"

#include "overlay/StrikeDirector.h"

#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using test::RecordingCatRenderer;
using A = AnimationName;

const ScreenDesc kScreen{1, Rect{0, 0, 1920, 1080}, Rect{0, 60, 1920, 995}};
constexpr double kFrame = 0.1;

// The presence over a recording renderer and a real strike director, with
// the overlay's answers in fields a test changes.
class PresenceControllerTest : public test::X11Test {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        renderer.cutAnswer = true;
        renderer.playAnswer = true;
        renderer.contacts = {{QString::fromLatin1(StrikeDirector::midAct), {60, 70}}};

        StrikeDirector::Context strike;
        strike.mayBegin = [] { return true; };
        strike.toDesktop = [](QPointF at) { return Vec2{at.x(), 1080 - at.y()}; };
        strike.request = [this](Vec2 target) {
            StrikeRequest request;
            request.target = target;
            request.feet = presence->home().feet;
            request.displays = {kScreen};
            request.halfWidth = 50;
            request.standHeight = 132;
            return request;
        };
        strike.snapshot = &still;
        strike.drawn = &still;
        strike.standAway = [this](Vec2 feet, Facing facing) {
            stand(feet, facing);
            presence->setCatAway();
        };
        strike.beginPassThrough = [] {};
        strike.endPassThrough = [] {};
        strikes = std::make_unique<StrikeDirector>(slot, std::move(strike));

        PresenceController::Context context;
        context.snapshot = &snapshot;
        context.stand = [this](Vec2 feet, Facing facing) { stand(feet, facing); };
        context.boxAt = [](Vec2 feet) { return Rect{feet.x - 50, feet.y, 100, 132}; };
        context.reducesMotion = [this] { return reducesMotion; };
        context.eventClock = [this] { return clock; };
        context.displayUUID = [this](std::int64_t id) {
            return hasUUID ? std::optional(QStringLiteral("screen-%1").arg(id)) : std::nullopt;
        };
        presence = std::make_unique<PresenceController>(slot, std::move(context), *strikes, settings, timers);
        presence->resolveHome({kScreen}, 50);
    }

    void stand(Vec2 feet, Facing facing)
    {
        snapshot.feet = feet;
        snapshot.facing = facing;
        stoodAt.push_back(feet);
    }

    // A frame of 0.1 s with the fixture's chat bar.
    OverlayFrame overlayFrame() const
    {
        return {.dt = kFrame, .screens = screens, .surfaces = surfaces, .chatOpen = chatOpen, .workWindows = workWindows};
    }

    // Frames of 0.1 s; the presence alone.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            presence->advance(overlayFrame());
        }
    }

    // The application exists before the renderer's widget.
    const bool sessionStarted = test::X11Session::shared().has_value();
    ClipLibrary library = test::pack({"idle-sit", "idle-stand", "idle-sphinx", "act-sit-happy", "act-stand-hit-mid"});
    CatSlot slot;
    RecordingCatRenderer& renderer = test::installRecording(slot, &library);
    PetSnapshot snapshot;
    // What the strikes read: a cat standing, drawn facing right.
    const PetSnapshot still;
    const std::vector<ScreenDesc> screens{kScreen};
    const std::vector<Surface> surfaces;
    bool chatOpen = false;
    std::vector<Rect> workWindows;
    bool reducesMotion = false;
    bool hasUUID = true;
    double clock = 1000;
    std::vector<Vec2> stoodAt;
    MemorySettingsStore settings;
    ManualTimers timers;
    std::unique_ptr<StrikeDirector> strikes;
    std::unique_ptr<PresenceController> presence;
};

TEST_F(PresenceControllerTest, ATaskHereHidesTheCatAndItsHappyEndBringsItHomeWithItsGesture)
{
    const Vec2 home = presence->home().feet;
    EXPECT_EQ(home, (Vec2{960, 60})) << "the bottom centre of the screen without a saved home";

    presence->setAgent(A::thinking, true);
    EXPECT_FALSE(presence->wantsShown(overlayFrame()));
    EXPECT_EQ(renderer.strikePrefetches, 1) << "a busy agent may soon want a paw";
    frames(3);
    EXPECT_EQ(presence->presence().alpha, 0) << "faded out in a quarter second";

    snapshot.feet = {300, 60};
    presence->setAgent(A::celebrate, true);
    EXPECT_TRUE(presence->wantsShown(overlayFrame()));
    frames(1);
    EXPECT_EQ(snapshot.feet, home) << "back at home";
    ASSERT_EQ(renderer.played.size(), 1u);
    EXPECT_EQ(renderer.played[0].act, QStringLiteral("act-sit-happy"));
    EXPECT_EQ(renderer.cuts.back().first, QStringLiteral("sit")) << "in the gesture's pose";
    EXPECT_GT(presence->presence().alpha, 0);
    EXPECT_EQ(renderer.hostAlpha(), presence->presence().alpha);

    // The pose lasts 2.2 s, longer while the gesture plays, never past 10.2 s.
    renderer.oneShotAnswer = true;
    timers.advance(2200ms);
    EXPECT_EQ(presence->agentState(), A::celebrate);
    timers.advance(7900ms);
    EXPECT_EQ(presence->agentState(), A::celebrate);
    timers.advance(400ms);
    EXPECT_EQ(presence->agentState(), std::nullopt);

    presence->setAgent(A::idle, false);
    renderer.oneShotAnswer = false;
    timers.advance(2199ms);
    EXPECT_EQ(presence->agentState(), A::idle);
    timers.advance(1ms);
    EXPECT_EQ(presence->agentState(), std::nullopt);
}

TEST_F(PresenceControllerTest, AWindowOverTheCatSendsItAsideOnceOrKeepsItOutOfSightWithoutStandingAgain)
{
    frames(10);
    ASSERT_EQ(presence->presence().alpha, 1);

    workWindows = {Rect{0, 0, 1920, 800}};
    frames(10);
    EXPECT_EQ(presence->presence().alpha, 0) << "no place on the floor is clear";
    const std::size_t stood = stoodAt.size();
    const std::size_t cuts = renderer.cuts.size();
    frames(30);
    EXPECT_EQ(stoodAt.size(), stood) << "stood again while nothing changed";
    EXPECT_EQ(renderer.cuts.size(), cuts) << "cut to its pose again while nothing changed";

    workWindows = {Rect{700, 0, 520, 800}};
    frames(10);
    EXPECT_EQ(presence->presence().alpha, 1) << "back beside the window";
    EXPECT_TRUE(snapshot.feet.x <= 650 || snapshot.feet.x >= 1270) << snapshot.feet.x;
    EXPECT_EQ(stoodAt.size(), stood + 1) << "stood once, beside it";
}

TEST_F(PresenceControllerTest, OnlyATaskThatKeptTheCatHiddenHereEndsWithAGesture)
{
    struct Case {
        const char* what;
        bool busyHere;
        bool endHere;
        std::size_t gestures;
    };
    const Case cases[] = {
        {"busy here, ended here", true, true, 1},
        {"busy elsewhere", false, true, 0},
        {"ended elsewhere", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.played.clear();
        presence->setAgent(A::thinking, c.busyHere);
        presence->setAgent(A::celebrate, c.endHere);
        // Out of sight for another reason, then back.
        chatOpen = true;
        frames(3);
        ASSERT_EQ(presence->presence().alpha, 0);
        chatOpen = false;
        frames(1);
        EXPECT_EQ(renderer.played.size(), c.gestures);
        frames(3);
        presence->setAgent(std::nullopt, false);
    }
}

TEST_F(PresenceControllerTest, ABusyStateWithoutNewsFor150SecondsIsDropped)
{
    presence->setAgent(A::working, true);
    clock += 150;
    presence->dropStaleAgentState();
    EXPECT_EQ(presence->agentState(), A::working) << "exactly 150 s old stays";
    clock += 0.01;
    presence->dropStaleAgentState();
    EXPECT_EQ(presence->agentState(), std::nullopt);
    EXPECT_FALSE(presence->runHere());

    presence->setAgent(A::thinking, true);
    clock += 100;
    presence->noteNews();
    clock += 100;
    presence->dropStaleAgentState();
    EXPECT_EQ(presence->agentState(), A::thinking) << "news keeps it";
}

TEST_F(PresenceControllerTest, ANewCatIsShownOnceItCanBeDrawnAndNeverBlank)
{
    struct Case {
        const char* what;
        CatPicture picture;
        bool cuts;
        // Frames of 0.1 s until the cat starts to show; none: never in 5 s.
        std::optional<int> shownAfter;
    };
    const Case cases[] = {
        {"full", CatPicture::full, true, 1},
        {"provisional", CatPicture::provisional, true, 16},
        {"full, pose not decoded yet", CatPicture::full, false, 16},
        {"blank", CatPicture::blank, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.pictureAnswer = CatPicture::blank;
        presence->startPresenceOfNewCat();
        ASSERT_EQ(presence->presence().alpha, 0) << "a cat without its picture starts hidden";
        renderer.pictureAnswer = c.picture;
        renderer.cutAnswer = c.cuts;
        std::optional<int> shownAfter;
        for (int frame = 1; frame <= 50 && !shownAfter; ++frame) {
            frames(1);
            if (presence->presence().alpha > 0) {
                shownAfter = frame;
            }
        }
        EXPECT_EQ(shownAfter, c.shownAfter);
    }
    renderer.pictureAnswer = CatPicture::full;
    presence->startPresenceOfNewCat();
    EXPECT_EQ(presence->presence().alpha, 1) << "a cat with its picture is shown at once";
}

TEST_F(PresenceControllerTest, ACatSettledAfterADragMakesItsHomeThere)
{
    snapshot.phase = PetPhase::dragged;
    presence->noteWhereThePersonPutTheCat(overlayFrame());
    EXPECT_TRUE(presence->wantsShown(overlayFrame())) << "a dragged cat is seen, even with the chat open";
    snapshot = PetSnapshot{};
    snapshot.feet = {400, 300};
    snapshot.phase = PetPhase::falling;
    presence->noteWhereThePersonPutTheCat(overlayFrame());
    snapshot.phase = PetPhase::standing;
    snapshot.velocity = {0.5, 0};
    presence->noteWhereThePersonPutTheCat(overlayFrame());
    EXPECT_FALSE(settings.value(QStringLiteral("nemi.catHome")).isValid()) << "still sliding";

    snapshot.velocity = {};
    snapshot.facing = Facing::left;
    presence->noteWhereThePersonPutTheCat(overlayFrame());
    EXPECT_EQ(presence->home(), (HomeSpot{{400, 300}, Facing::left}));
    const auto saved = CatHome::decode(
        QJsonDocument::fromJson(settings.value(QStringLiteral("nemi.catHome")).toString().toUtf8()).object());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, (CatHome{QStringLiteral("screen-1"), 400, 300, false, Facing::left}));
    EXPECT_EQ(presence->savedHome(), *saved);

    // Found again on the screens of a later start.
    presence->resolveHome({kScreen}, 50);
    EXPECT_EQ(presence->home().feet, (Vec2{400, 300}));

    // Put down where no screen can be recognised: no saved home.
    hasUUID = false;
    snapshot.phase = PetPhase::dragged;
    presence->noteWhereThePersonPutTheCat(overlayFrame());
    snapshot.phase = PetPhase::standing;
    presence->noteWhereThePersonPutTheCat(overlayFrame());
    EXPECT_FALSE(settings.value(QStringLiteral("nemi.catHome")).isValid());
}

TEST_F(PresenceControllerTest, WithLessMotionTheCatAppearsAndVanishesAtOnce)
{
    reducesMotion = true;
    chatOpen = true;
    frames(1);
    EXPECT_EQ(presence->presence().alpha, 0);
    chatOpen = false;
    frames(1);
    EXPECT_EQ(presence->presence().alpha, 1);
}

TEST_F(PresenceControllerTest, AStandingCatShowsTheAgentsPose)
{
    struct Case {
        const char* what;
        std::optional<AnimationName> state;
        std::optional<QString> pose;
        PetPhase phase;
        AnimationName shown;
    };
    const Case cases[] = {
        {"no state", std::nullopt, std::nullopt, PetPhase::standing, A::idle},
        {"idle state", A::idle, std::nullopt, PetPhase::standing, A::idle},
        {"thinking", A::thinking, QStringLiteral("sit"), PetPhase::standing, A::thinking},
        {"thinking, already in the working pose", A::thinking, QStringLiteral("stand"), PetPhase::standing, A::working},
        {"celebrating", A::celebrate, QStringLiteral("stand"), PetPhase::standing, A::celebrate},
        {"confused with no act of it", A::confused, QStringLiteral("stand"), PetPhase::standing, A::working},
        {"falling", A::thinking, QStringLiteral("sit"), PetPhase::falling, A::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presence->setAgent(c.state, false);
        renderer.poseAnswer = c.pose;
        snapshot.phase = c.phase;
        EXPECT_EQ(presence->shownAnimation(snapshot), c.shown);
    }
}

// A paw strike: out of sight at home, in on the spot, out again after the
// paw, and home without a gesture.
TEST_F(PresenceControllerTest, AStrikeFadesTheCatOutAtHomeInOnTheSpotAndBringsItHomeAfter)
{
    PendingStrike pending;
    pending.point = QPointF(600, 680);
    std::optional<StrikeOutcome> outcome;
    pending.finished = [&outcome](StrikeOutcome o) { outcome = o; };
    strikes->submit(std::move(pending));

    double now = 10;
    const auto frame = [&] {
        strikes->advance(now += kFrame);
        presence->advance(overlayFrame());
    };
    frame();
    EXPECT_EQ(strikes->running()->machine.stage, StrikeStage::staging);
    EXPECT_FALSE(presence->wantsShown(overlayFrame()));
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    ASSERT_EQ(strikes->running()->machine.stage, StrikeStage::posing) << "popped in once out of sight";
    EXPECT_TRUE(presence->catAway());
    EXPECT_EQ(snapshot.feet, (Vec2{660, 330}));
    frame();
    EXPECT_GT(presence->presence().alpha, 0) << "fading in on the spot";

    ActHooks& hooks = renderer.played.back().hooks;
    hooks.onStart();
    hooks.onLead();
    hooks.onContact();
    hooks.onHoldEnd();
    for (int i = 0; i < 4 && !outcome; ++i) {
        frame();
    }
    EXPECT_EQ(outcome, StrikeOutcome::hit) << "ended once out of sight";
    frame();
    EXPECT_FALSE(presence->catAway());
    EXPECT_EQ(snapshot.feet, presence->home().feet) << "home again";
    frames(3);
    EXPECT_EQ(presence->presence().alpha, 1);
    EXPECT_EQ(renderer.played.size(), 1u) << "no gesture";
}

} // namespace
} // namespace nemi

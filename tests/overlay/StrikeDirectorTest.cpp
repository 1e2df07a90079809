#include "overlay/StrikeDirector.h"

#include "core/pet/PetSnapshot.h"
#include "core/protocol/ComputerStatus.h"
#include "platform/Announcer.h"
#include "platform/CancelToken.h"

#include "support/clips/TestPack.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using test::RecordingCatRenderer;

class RecordingAnnouncer final : public Announcer {
public:
    std::vector<QString> said;
    void announce(const QString& text) override { said.push_back(text); }
};

const QString kMid = QString::fromLatin1(StrikeDirector::midAct);
const QString kLow = QString::fromLatin1(StrikeDirector::lowAct);
// A 1920 x 1080 screen with a 60-point dock; the target at (600, 400) in
// desktop points is (600, 680) on the window server.
const ScreenDesc kStrikeScreen{1, Rect{0, 0, 1920, 1080}, Rect{0, 60, 1920, 995}};
const QPointF kTarget{600, 680};

// The director over a recording renderer, with the overlay's answers kept in
// fields a test changes. Blocking strikes need the application's event loop,
// which X11Test brings.
class StrikeDirectorTest : public test::X11Test {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        renderer->contacts = {{kMid, {60, 70}}, {kLow, {55, 30}}};
        renderer->cutAnswer = true;
        renderer->playAnswer = true;
        // Made here, on the GUI thread, never by a worker's first call.
        director();
    }

    StrikeDirector& director()
    {
        if (!director_) {
            StrikeDirector::Context context;
            context.mayBegin = [this] { return mayBegin; };
            context.toDesktop = [](QPointF at) { return Vec2{at.x(), 1080 - at.y()}; };
            context.request = [](Vec2 target) {
                StrikeRequest request;
                request.target = target;
                request.feet = {960, 60};
                request.displays = {kStrikeScreen};
                request.halfWidth = 50;
                request.standHeight = 132;
                return request;
            };
            context.snapshot = &snapshot;
            context.drawn = &drawn;
            context.standAway = [this](Vec2 feet, Facing facing) { stoodAt.emplace_back(feet, facing); };
            context.beginPassThrough = [this] { ++passThrough; };
            context.endPassThrough = [this] { --passThrough; };
            context.announcer = &announcer;
            director_ = std::make_unique<StrikeDirector>(slot, std::move(context));
        }
        return *director_;
    }

    // A strike submitted on the GUI thread whose outcome lands in `ended`.
    int submit(std::optional<QPointF> point = kTarget)
    {
        PendingStrike pending;
        pending.point = point;
        pending.finished = [this](StrikeOutcome outcome) { ended.push_back(outcome); };
        return director().submit(std::move(pending));
    }

    // One frame tick, one second after the previous one.
    void tick() { director().advance(now += 1); }

    // Ticks the running strike on until its act plays and has started.
    ActHooks& toAct()
    {
        tick();
        director().popIn();
        EXPECT_FALSE(renderer->played.empty());
        ActHooks& hooks = renderer->played.back().hooks;
        hooks.onStart();
        return hooks;
    }

    std::future<StrikeOutcome> strikeFromWorker(std::shared_ptr<CancelToken> token, double timeout = 6.5)
    {
        return std::async(std::launch::async,
            [this, token, timeout] { return director().strike(kTarget, StrikeKind::click, timeout, token); });
    }

    static bool answered(std::future<StrikeOutcome>& answer, std::chrono::milliseconds within = 5s)
    {
        return answer.wait_for(within) == std::future_status::ready;
    }

    // The application exists before the renderer's widget.
    const bool sessionStarted = test::X11Session::shared().has_value();
    ClipLibrary library = test::pack({"idle-stand", "act-stand-hit-mid", "act-stand-hit-low"});
    CatSlot slot;
    RecordingCatRenderer* renderer = &test::installRecording(slot, &library);
    RecordingAnnouncer announcer;
    bool mayBegin = true;
    // The engine's snapshot (held while dragged) and the drawn one (its facing).
    PetSnapshot snapshot;
    PetSnapshot drawn;
    double now = 100;
    int passThrough = 0;
    std::vector<std::pair<Vec2, Facing>> stoodAt;
    std::vector<StrikeOutcome> ended;
    std::unique_ptr<StrikeDirector> director_;
};

TEST_F(StrikeDirectorTest, AWorkerThreadsStrikeAnswersHitAtThePawsLeadAndThePawHoldsUntilThePressEnds)
{
    auto token = std::make_shared<CancelToken>();
    auto answer = strikeFromWorker(token);
    ASSERT_TRUE(processEventsUntil([this] { return director().running() != nullptr; }));
    EXPECT_EQ(passThrough, 1) << "clicks pass the cat while it strikes";
    EXPECT_EQ(renderer->strikePrefetches, 1);
    EXPECT_EQ(announcer.said, std::vector<QString>{QStringLiteral("Clicking")});

    ActHooks& hooks = toAct();
    // From its home at x 960 the cat stands right of the target, facing left,
    // its mid paw 60 points ahead and 70 up.
    ASSERT_EQ(stoodAt.size(), 1u);
    EXPECT_EQ(stoodAt[0].first, (Vec2{660, 330}));
    EXPECT_EQ(stoodAt[0].second, Facing::left);
    EXPECT_EQ(renderer->cuts.back(), std::pair(QStringLiteral("stand"), Facing::left));
    EXPECT_EQ(renderer->played.back().act, kMid);
    EXPECT_EQ(renderer->played.back().mirrored, true) << "a right-facing pack drawn facing left";
    EXPECT_EQ(director().running()->machine.stage, StrikeStage::acting);
    EXPECT_FALSE(answered(answer, 50ms)) << "the caller waits for the lead";

    hooks.onLead();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.get(), StrikeOutcome::hit);
    EXPECT_FALSE(director().running()->machine.hasLanded()) << "the answer comes before the paw lands";

    hooks.onContact();
    EXPECT_EQ(director().running()->machine.stage, StrikeStage::holding);
    director().computerActionBegan();
    EXPECT_EQ(passThrough, 2);
    director().computerActionEnded();
    EXPECT_TRUE(director().running()->machine.pressOver);
    EXPECT_EQ(renderer->holds, (std::vector<bool>{true, false})) << "held down, then lifted after the press";

    hooks.onHoldEnd();
    EXPECT_TRUE(director().running()->leaving);
    director().wentOutOfSight();
    EXPECT_EQ(director().running(), nullptr);
    EXPECT_EQ(passThrough, 0);
    EXPECT_EQ(renderer->actsCancelled, 0) << "a strike that ends normally lets its act finish";
}

TEST_F(StrikeDirectorTest, OnTheGuiThreadAStrikeIsUnsupportedAndNothingIsSubmitted)
{
    EXPECT_EQ(director().strike(kTarget, StrikeKind::click, 6.5, std::make_shared<CancelToken>()),
        StrikeOutcome::unsupported);
    QCoreApplication::processEvents();
    EXPECT_EQ(director().running(), nullptr);
    EXPECT_EQ(renderer->strikePrefetches, 0);
}

TEST_F(StrikeDirectorTest, ACancelledTokenAnswersAtOnceAndTheStrikeIsThenCancelledByItsId)
{
    auto token = std::make_shared<CancelToken>();
    auto answer = strikeFromWorker(token);
    ASSERT_TRUE(processEventsUntil([this] { return director().running() != nullptr; }));
    toAct();

    token->cancel();
    ASSERT_TRUE(answered(answer, 1s));
    EXPECT_EQ(answer.get(), StrikeOutcome::cancelled);
    ASSERT_TRUE(processEventsUntil([this] { return director().running() == nullptr; }));
    EXPECT_EQ(renderer->actsCancelled, 1) << "the paw act stops with the strike";
    EXPECT_EQ(passThrough, 0);
}

TEST_F(StrikeDirectorTest, AHitRacingACancelIsAnsweredCancelled)
{
    auto token = std::make_shared<CancelToken>();
    // Runs on cancel, after the flag is set and before the waiter is woken:
    // the paw's lead lands in between.
    ActHooks* hooks = nullptr;
    token->onCancel([&hooks] { hooks->onLead(); });
    auto answer = strikeFromWorker(token);
    ASSERT_TRUE(processEventsUntil([this] { return director().running() != nullptr; }));
    hooks = &toAct();

    token->cancel();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.get(), StrikeOutcome::cancelled) << "no input may follow a stop";
}

TEST_F(StrikeDirectorTest, ACallerWhoseTimeRunsOutIsAnsweredTimedOutAndItsStrikeEnds)
{
    auto answer = strikeFromWorker(std::make_shared<CancelToken>(), 0.2);
    ASSERT_TRUE(processEventsUntil([this] { return director().running() != nullptr; }));
    tick();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.get(), StrikeOutcome::timedOut);
    ASSERT_TRUE(processEventsUntil([this] { return director().running() == nullptr; }));
    EXPECT_EQ(passThrough, 0);

    // A strike still waiting for the GUI thread when its caller gave up never starts.
    auto early = strikeFromWorker(std::make_shared<CancelToken>(), 0.05);
    ASSERT_TRUE(answered(early));
    EXPECT_EQ(early.get(), StrikeOutcome::timedOut);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(director().running(), nullptr);
    EXPECT_EQ(renderer->strikePrefetches, 1);
}

TEST_F(StrikeDirectorTest, AStrikeWaitsBehindOneInMotionAndReplacesOneThatIsStillStaging)
{
    const int first = submit();
    ActHooks& hooks = toAct();
    const int second = submit();
    EXPECT_EQ(director().queued(), 1u);
    EXPECT_EQ(director().running()->id, first);

    hooks.onFinished(ActOutcome::finished);
    EXPECT_EQ(ended, std::vector<StrikeOutcome>{StrikeOutcome::unsupported}) << "its paw never landed";
    ASSERT_NE(director().running(), nullptr);
    EXPECT_EQ(director().running()->id, second) << "the next begins right after";
    EXPECT_EQ(director().queued(), 0u);

    tick();
    EXPECT_EQ(director().running()->machine.stage, StrikeStage::staging);
    const int third = submit();
    EXPECT_EQ(ended, (std::vector<StrikeOutcome>{StrikeOutcome::unsupported, StrikeOutcome::unsupported}));
    EXPECT_EQ(director().running()->id, third);
    EXPECT_EQ(passThrough, 1) << "one strike runs";
}

TEST_F(StrikeDirectorTest, CancellingAllAnswersTheRunningStrikeThenTheQueuedOnesInOrder)
{
    std::vector<int> order;
    const auto record = [&](int id) {
        PendingStrike pending;
        pending.point = kTarget;
        pending.finished = [&order, id](StrikeOutcome outcome) {
            EXPECT_EQ(outcome, StrikeOutcome::cancelled);
            order.push_back(id);
        };
        return pending;
    };
    director().submit(record(1));
    toAct();
    director().submit(record(2));
    director().submit(record(3));
    ASSERT_EQ(director().queued(), 2u);

    director().cancelAll(StrikeOutcome::cancelled);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(director().queued(), 0u);
    EXPECT_EQ(director().running(), nullptr);

    // One by id: a queued one leaves the queue; an unknown id changes nothing.
    submit();
    toAct();
    const int queued = submit();
    director().cancel(queued, StrikeOutcome::cancelled);
    director().cancel(999, StrikeOutcome::cancelled);
    EXPECT_EQ(ended, std::vector<StrikeOutcome>{StrikeOutcome::cancelled});
    EXPECT_EQ(director().queued(), 0u);
    EXPECT_NE(director().running(), nullptr);
}

TEST_F(StrikeDirectorTest, AStrikeThatCannotBeMadeIsUnsupportedAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(StrikeDirectorTest&)> arrange;
        std::optional<QPointF> point = kTarget;
    };
    const Case cases[] = {
        {"no point", [](StrikeDirectorTest&) {}, std::nullopt},
        {"no renderer", [](StrikeDirectorTest& t) { t.slot.take({}); }},
        {"no clips",
            [](StrikeDirectorTest& t) {
                t.renderer = &test::installRecording(t.slot, nullptr);
                t.renderer->contacts = {{kMid, {60, 70}}};
            }},
        {"paused or hidden", [](StrikeDirectorTest& t) { t.mayBegin = false; }},
        {"no paw contacts", [](StrikeDirectorTest& t) { t.renderer->contacts.clear(); }},
        {"off every screen", [](StrikeDirectorTest&) {}, QPointF(2500, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mayBegin = true;
        renderer = &test::installRecording(slot, &library);
        renderer->cutAnswer = renderer->playAnswer = true;
        renderer->contacts = {{kMid, {60, 70}}};
        ended.clear();
        c.arrange(*this);
        submit(c.point);
        EXPECT_EQ(ended, std::vector<StrikeOutcome>{StrikeOutcome::unsupported});
        EXPECT_EQ(director().running(), nullptr);
        EXPECT_EQ(passThrough, 0);
    }
}

TEST_F(StrikeDirectorTest, AStrikeEndsWhenItRunsOutOfTimeOrTheCatIsPickedUp)
{
    struct Case {
        const char* what;
        bool posed;
        std::function<void(StrikeDirectorTest&)> during;
        StrikeOutcome outcome;
        int actsCancelled;
    };
    const Case cases[] = {
        {"6.5 s without landing", false, [](StrikeDirectorTest& t) { t.director().advance(t.now + 6.51); },
         StrikeOutcome::timedOut, 0},
        {"8 s after landing", true,
         [](StrikeDirectorTest& t) {
             t.renderer->played.back().hooks.onContact();
             t.director().advance(t.now + 8.01);
         },
         StrikeOutcome::hit, 1},
        {"picked up", true,
         [](StrikeDirectorTest& t) {
             t.snapshot.phase = PetPhase::dragged;
             t.tick();
         },
         StrikeOutcome::unsupported, 1},
        {"the act refused", false,
         [](StrikeDirectorTest& t) {
             t.renderer->playAnswer = false;
             t.tick();
             t.director().popIn();
         },
         StrikeOutcome::unsupported, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->played.clear();
        renderer->actsCancelled = 0;
        renderer->playAnswer = true;
        snapshot.phase = PetPhase::standing;
        ended.clear();
        submit();
        if (c.posed) {
            toAct();
        } else {
            tick();
        }
        c.during(*this);
        EXPECT_EQ(ended, std::vector<StrikeOutcome>{c.outcome});
        EXPECT_EQ(renderer->actsCancelled, c.actsCancelled);
        EXPECT_EQ(passThrough, 0);
    }
}

// The renderer tells the paw as drawn on the screen; the planner wants it
// along the cat's facing, and the act is mirrored when the pack was drawn
// the other way.
TEST_F(StrikeDirectorTest, PawContactsAreForwardAlongTheCatsFacingWhicheverWayThePackWasDrawn)
{
    struct Case {
        const char* pack;
        Facing drawn;
        double onScreenX;
        double forward;
    };
    const Case cases[] = {
        {"right", Facing::right, 60, 60},
        {"right", Facing::left, -60, 60},
        {"left", Facing::right, 60, 60},
        {"left", Facing::left, -60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + (c.drawn == Facing::left ? " drawn left" : " drawn right"));
        ClipManifest manifest;
        manifest.facing = QString::fromLatin1(c.pack);
        library = test::pack({"idle-stand", "act-stand-hit-mid"}, manifest);
        renderer->contacts = {{kMid, {c.onScreenX, 70}}};
        drawn.facing = c.drawn;
        EXPECT_EQ(director().contact(kMid), (ContactVector{c.forward, 70}));

        // From home at x 960 the cat stands right of the target, facing left.
        renderer->played.clear();
        submit();
        toAct();
        ASSERT_FALSE(renderer->played.empty());
        EXPECT_EQ(renderer->played.back().mirrored, std::string(c.pack) == "right");
        director().cancelAll(StrikeOutcome::cancelled);
    }
}

TEST_F(StrikeDirectorTest, TheStepsLabelIsSpokenWhileTheTaskActs)
{
    director().noteStatus(ComputerStatus(QStringLiteral("t"), 1, 5, QStringLiteral("Open the Save menu"),
        ComputerTaskState::acting));
    submit();
    director().cancelAll(StrikeOutcome::cancelled);
    EXPECT_EQ(director().progressCaption(), std::nullopt) << "a finished strike clears the caption";

    director().noteStatus(ComputerStatus(QStringLiteral("t"), 2, 5, QStringLiteral("Write to anna@example.org"),
        ComputerTaskState::acting));
    EXPECT_EQ(director().progressCaption(), QStringLiteral("Write to"));
    director().noteStatus(
        ComputerStatus(QStringLiteral("t"), 3, 5, QStringLiteral("Open it"), ComputerTaskState::thinking));
    EXPECT_EQ(director().progressCaption(), std::nullopt);
    PendingStrike twice;
    twice.point = kTarget;
    twice.kind = StrikeKind::doubleClick;
    director().submit(std::move(twice));
    EXPECT_EQ(announcer.said, (std::vector<QString>{QStringLiteral("Open the Save menu"), QStringLiteral("Double-clicking")}));
}

} // namespace
} // namespace nemi

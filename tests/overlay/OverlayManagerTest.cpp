#include "overlay/OverlayManager.h"

#include "overlay/FrameClock.h"
#include "overlay/HitTesting.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/ScreenMapping.h"

#include "support/overlay/ManualDisplayLink.h"
#include "support/overlay/ManualPointerMotion.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeMotionSettings.h"
#include "support/platform/MemorySettingsStore.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <mutex>

namespace nemi {
namespace {

using test::RecordingCatRenderer;

ClipLibrary walkingPack(ClipManifest manifest = {})
{
    std::vector<QUrl> files;
    for (const char* name : {"idle-sit", "loop-walk", "tr-walk-to-sit"}) {
        files.push_back(QUrl::fromLocalFile(QStringLiteral("/pack/") + QString::fromUtf8(name) + QStringLiteral(".mov")));
    }
    return ClipLibrary(QUrl::fromLocalFile(QStringLiteral("/pack")), files, std::move(manifest),
        [](const QUrl&) { return std::optional<double>(1.0); });
}

// The manager on the private X screen, with a hand-driven clock, pointer,
// window scan and settings.
class OverlayManagerTest : public test::X11Test {
protected:
    std::unique_ptr<OverlayManager> make(bool withRenderer = false, ClipManifest manifest = {})
    {
        OverlayManager::Environment env;
        env.pointerLocation = [this] { return pointer; };
        env.eventClock = [this] { return clock; };
        env.windowScan = [this](const std::vector<ScreenDesc>&, double) {
            const std::lock_guard lock(pollMutex);
            ++scans;
            return poll;
        };
        env.displayUUID = [](std::int64_t id) { return std::optional<QString>(QStringLiteral("screen-%1").arg(id)); };
        env.makeDisplayLink = [this](QWidget*) { return std::make_unique<test::ManualDisplayLink>(frames); };
        env.pointerMotion = [this] { return std::make_unique<test::ManualPointerMotion>(motion); };
        env.powerMode = &power;
        if (withRenderer) {
            env.makeRenderer = [this, manifest](CatStore*, double, double, std::function<void()> failed) {
                auto made = std::make_unique<RecordingCatRenderer>();
                renderer = made.get();
                reportFailure = std::move(failed);
                return std::optional<CatInstallation>(
                    CatInstallation{std::move(made), walkingPack(manifest), [] { return ClipLibrary::ClipNames{}; }});
            };
        }
        return std::make_unique<OverlayManager>(std::move(env), settings);
    }

    void setPoll(WindowPoll next)
    {
        const std::lock_guard lock(pollMutex);
        poll = std::move(next);
    }

    // Runs one frame at 60 frames a second.
    void frame(OverlayManager& manager, double dt = 1.0 / 60)
    {
        clock += dt;
        manager.tick(clock, dt);
    }

    static bool scanDone(const OverlayManager& manager)
    {
        return processEventsUntil([&] { return !manager.isScanInFlight(); });
    }

    static ScreenDesc screen() { return ScreenMapping::screens().front(); }

    double clock = 1000;
    Vec2 pointer{1800, 900};
    std::mutex pollMutex;
    WindowPoll poll;
    int scans = 0;
    std::shared_ptr<test::ManualFrames> frames = std::make_shared<test::ManualFrames>();
    std::shared_ptr<test::ManualPointerMotion::Handle> motion = std::make_shared<test::ManualPointerMotion::Handle>();
    test::FakePowerMode power;
    MemorySettingsStore settings;
    RecordingCatRenderer* renderer = nullptr;
    std::function<void()> reportFailure;
};

TEST(OverlayStepInputs, TwoStepsAFrameAtSixtyHertzAndOnlyTheFirstGetsTheEvents)
{
    EngineInput frame;
    frame.now = 10;
    const std::vector<PointerEvent> events{{PointerEventKind::down, {1, 2}, 9.99}, {PointerEventKind::up, {1, 2}, 9.995}};

    const auto inputs = OverlayManager::stepInputs(frame, 2, 1.0 / 120, events);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_DOUBLE_EQ(inputs[0].now, 10 - 1.0 / 120);
    EXPECT_EQ(inputs[0].pointerEvents, events) << "a press and its release reach the engine together";
    EXPECT_DOUBLE_EQ(inputs[1].now, 10);
    EXPECT_TRUE(inputs[1].pointerEvents.empty());

    EXPECT_TRUE(OverlayManager::stepInputs(frame, 0, 1.0 / 120, events).empty());
}

TEST(OverlayWindowsLookup, OverlappingWindowsAreTheFramesTheRectangleIntersects)
{
    const std::vector<Rect> frames{{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 100, 100}};
    EXPECT_EQ(OverlayManager::overlappingWindows({150, 10, 100, 20}, frames), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(OverlayManager::overlappingWindows({20, 10, 10, 10}, frames), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(OverlayManager::overlappingWindows({150, 10, 100, 20}, {}).empty());
    EXPECT_TRUE(OverlayManager::overlappingWindows({}, frames).empty()) << "a vanished cat is in no window";
}

TEST_F(OverlayManagerTest, StartsWithThePlaceholderStandingAtTheBottomOfTheScreen)
{
    auto manager = make();
    ASSERT_TRUE(manager->showsPlaceholder());
    ASSERT_EQ(manager->windows().size(), 1u);

    const ScreenDesc primary = screen();
    const Vec2 feet = manager->drawnSnapshot().feet;
    EXPECT_DOUBLE_EQ(feet.x, primary.visibleFrame.midX());
    EXPECT_DOUBLE_EQ(feet.y, primary.visibleFrame.y);

    // The regular cat's box: 80 x 96 at the reference height, scaled by 132 / 112.
    const Rect box = manager->catFrame();
    EXPECT_NEAR(box.w, 94.2857, 1e-3);
    EXPECT_NEAR(box.h, 113.1429, 1e-3);
    EXPECT_DOUBLE_EQ(box.midX(), feet.x);
    EXPECT_DOUBLE_EQ(box.y, feet.y);
    EXPECT_EQ(manager->windows()[0]->overlayView().catFrameGlobal(), box);
    EXPECT_TRUE(manager->windows()[0]->overlayView().showsPlaceholder());
    EXPECT_EQ(manager->clickHosts(), (std::vector<std::size_t>{0}));

    ASSERT_NE(manager->clock(), nullptr);
    EXPECT_EQ(scans, 1) << "the first scan runs before the first frame";
}

TEST_F(OverlayManagerTest, AStallRunsAtMostThirtyStepsAndDrawsTheLatestSnapshot)
{
    auto manager = make();
    frame(*manager, 1.0 / 60);
    EXPECT_EQ(manager->lastPlan().count, 2);

    frame(*manager, 2.0);
    EXPECT_EQ(manager->lastPlan().count, 30);
    EXPECT_TRUE(manager->lastPlan().truncated);
    EXPECT_EQ(manager->drawnSnapshot(), manager->engine().snapshot());
}

TEST_F(OverlayManagerTest, AFrameShorterThanAStepKeepsItsEventsForTheNextStep)
{
    auto manager = make();
    frame(*manager);
    const Vec2 onCat{manager->catFrame().midX(), manager->catFrame().midY()};
    manager->overlayMouseDown(onCat);

    frame(*manager, 0.004);
    EXPECT_EQ(manager->lastPlan().count, 0);
    EXPECT_EQ(manager->pointerEvents().pending().size(), 1u);

    frame(*manager, 0.006);
    EXPECT_EQ(manager->lastPlan().count, 1);
    EXPECT_TRUE(manager->pointerEvents().empty());
}

TEST_F(OverlayManagerTest, APressAndDragPickTheCatUpAndTheReleaseLetsGo)
{
    auto manager = make();
    for (int i = 0; i < 60; ++i) {
        frame(*manager);
    }
    ASSERT_EQ(manager->governor().rate, 30) << "an idle cat settles to 30 frames a second";
    ASSERT_EQ(manager->clock()->rate(), 30);
    const Rect box = manager->catFrame();
    pointer = {box.midX(), box.midY()};
    manager->debugAnimation = AnimationName::celebrate;
    manager->debugUntil = clock + 4;

    manager->overlayMouseDown(pointer);
    EXPECT_EQ(manager->clock()->rate(), 60) << "the press wakes the clock to the display's fast rate at once";
    EXPECT_FALSE(manager->debugAnimation) << "a press ends a requested animation at once";
    EXPECT_TRUE(manager->hitTesting()->capturesMouse);
    for (int i = 1; i <= 20; ++i) {
        pointer = {box.midX() - 10.0 * i, box.midY() + 15.0 * i};
        manager->overlayMouseDragged(pointer);
        frame(*manager);
    }
    EXPECT_EQ(manager->engine().snapshot().phase, PetPhase::dragged);

    manager->overlayMouseUp(pointer);
    EXPECT_FALSE(manager->hitTesting()->capturesMouse);
    for (int i = 0; i < 120; ++i) {
        frame(*manager);
    }
    EXPECT_NE(manager->engine().snapshot().phase, PetPhase::dragged);
}

TEST_F(OverlayManagerTest, FeetOnACoveredScreenHideTheCatUntilTheScreenIsUncovered)
{
    auto manager = make();
    frame(*manager);
    ASSERT_DOUBLE_EQ(manager->engine().snapshot().feet.y, screen().frame.y) << "the feet stand on the frame's edge";

    WindowPoll covered;
    covered.hiddenScreenIDs = {screen().id};
    setPoll(covered);
    frame(*manager, 0.1);
    ASSERT_TRUE(scanDone(*manager));
    ASSERT_TRUE(manager->isHidden());
    EXPECT_TRUE(frames->paused);
    EXPECT_EQ(manager->catFrame(), Rect{});
    EXPECT_TRUE(manager->clickHosts().empty());
    EXPECT_FALSE(manager->windows()[0]->isVisible()) << "the covered screen's overlay is put away";

    // A frame that still arrives neither steps the engine nor presents.
    const StepPlan before = manager->lastPlan();
    frame(*manager, 0.05);
    EXPECT_EQ(manager->lastPlan(), before);
    EXPECT_EQ(manager->catFrame(), Rect{});

    manager->setHidden(true);
    EXPECT_TRUE(manager->isHidden());

    setPoll({});
    ASSERT_TRUE(processEventsUntil([&] { return !manager->isHidden(); }, 3000))
        << "the slow poll keeps scanning and finds the screen uncovered";
    EXPECT_FALSE(frames->paused);
    EXPECT_NE(manager->catFrame(), Rect{});
    EXPECT_TRUE(manager->windows()[0]->isVisible());
}

TEST_F(OverlayManagerTest, ScansAreThrottledAndNeverOverlap)
{
    auto manager = make();
    frame(*manager, 0.05);
    EXPECT_EQ(scans, 1) << "0.098 s have not passed since the first scan";
    frame(*manager, 0.05);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 2);

    manager->isPaused = true;
    frame(*manager, 0.2);
    EXPECT_EQ(scans, 2) << "a paused cat is scanned for every half second";
    frame(*manager, 0.3);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 3);
}

TEST_F(OverlayManagerTest, ShowsARequestedAnimationForItsTimeAndLongerOnlyWhileAOneShotPlays)
{
    auto manager = make(true);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(manager->showsPlaceholder());
    EXPECT_FALSE(manager->windows()[0]->overlayView().showsPlaceholder());

    frame(*manager);
    EXPECT_EQ(renderer->shown.back().requestClass, RequestClass::calm);

    manager->debugAnimation = AnimationName::celebrate;
    manager->debugUntil = clock + 4;
    manager->present();
    EXPECT_EQ(renderer->shown.back().animation, AnimationName::celebrate);
    EXPECT_EQ(renderer->shown.back().requestClass, RequestClass::respond);

    clock += 4;
    renderer->oneShotAnswer = true;
    manager->present();
    EXPECT_EQ(renderer->shown.back().animation, AnimationName::celebrate) << "the one-shot may finish";
    clock += 8;
    manager->present();
    EXPECT_NE(renderer->shown.back().animation, AnimationName::celebrate);
    EXPECT_EQ(renderer->shown.back().requestClass, RequestClass::calm);

    // The feet go to the view in its own coordinates: y down from its top.
    const Vec2 feet = manager->displayFeet();
    const QPointF inView = renderer->shown.back().feetInView;
    EXPECT_DOUBLE_EQ(inView.x(), feet.x - screen().frame.x);
    EXPECT_DOUBLE_EQ(inView.y(), screen().frame.maxY() - feet.y);
    EXPECT_EQ(renderer->attachedTo, &manager->windows()[0]->overlayView());
    EXPECT_TRUE(renderer->mirrored.back().empty()) << "one screen has no neighbour to mirror into";
}

TEST_F(OverlayManagerTest, AGaitHoldLastsAtMostItsBudget)
{
    auto manager = make(true);
    renderer->holdsGaitAnswer = true;
    renderer->readinessAnswer = {false, 0.5, 30, 0};
    EXPECT_EQ(manager->heldReadiness(10), renderer->readinessAnswer);
    EXPECT_EQ(manager->heldReadiness(12.9), renderer->readinessAnswer);
    EXPECT_EQ(manager->heldReadiness(13), GaitReadiness::unrestricted()) << "0.5 s until ready gets 3 s";

    renderer->holdsGaitAnswer = false;
    EXPECT_EQ(manager->heldReadiness(14), GaitReadiness::unrestricted());
    renderer->holdsGaitAnswer = true;
    renderer->readinessAnswer = {false, 20, 30, 0};
    EXPECT_EQ(manager->heldReadiness(20), renderer->readinessAnswer) << "a new hold starts a new budget";
    EXPECT_EQ(manager->heldReadiness(31.9), renderer->readinessAnswer);
    EXPECT_EQ(manager->heldReadiness(32), GaitReadiness::unrestricted()) << "20 s until ready is capped at 12 s";
}

TEST_F(OverlayManagerTest, AFailedRendererGivesWayToThePlaceholderUnlessItWasReplaced)
{
    auto manager = make(true);
    const std::function<void()> firstFailure = reportFailure;
    manager->reloadCat();
    RecordingCatRenderer* second = renderer;
    firstFailure();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(manager->showsPlaceholder()) << "the replaced renderer's failure is ignored";
    EXPECT_EQ(manager->cat(), second);

    reportFailure();
    ASSERT_TRUE(processEventsUntil([&] { return manager->showsPlaceholder(); }));
    EXPECT_TRUE(frames->invalidated) << "the old clock was stopped";
    ASSERT_NE(manager->clock(), nullptr);
    EXPECT_TRUE(manager->windows()[0]->overlayView().showsPlaceholder());
    EXPECT_EQ(manager->capabilities(), (MotionCapabilities{false, false, true, false, false, true, true}));
}

TEST_F(OverlayManagerTest, ThePlaceholderHopsOnlyWhenTheUserAllowsIt)
{
    auto manager = make();
    EXPECT_FALSE(manager->capabilities().canHop);
    settings.setValue(QStringLiteral("hopAround"), true);
    EXPECT_EQ(manager->capabilities(), (MotionCapabilities{false, false, true, false, true, true, true}));
}

TEST_F(OverlayManagerTest, TheSizeAndTheMotionSettingsShapeTheEngine)
{
    settings.setValue(QStringLiteral("catSize"), QStringLiteral("large"));
    settings.setValue(QStringLiteral("tossCat"), true);
    ClipManifest manifest;
    manifest.walkSpeed = 300;
    manifest.runSpeed = 100;
    ClipOverride stopping;
    stopping.carry = ClipCarry{2000, 1};
    manifest.clips = ClipManifest::Clips{{QStringLiteral("tr-walk-to-sit"), stopping}};
    auto manager = make(true, manifest);
    const PetConfig& config = manager->engine().config();
    EXPECT_EQ(manager->catSize(), CatSize::large);
    EXPECT_NEAR(config.catWidth, 80 * 165 / 112.0, 1e-9);
    EXPECT_DOUBLE_EQ(config.walkSpeed, 200 * 1.25) << "the pack's walk speed is held to 40...200";
    EXPECT_DOUBLE_EQ(config.runSpeed, 120 * 1.25);
    EXPECT_DOUBLE_EQ(config.stopCarry, 600 * 1.25) << "the walk-to-sit carry, held to 600 points";
    EXPECT_DOUBLE_EQ(config.footfallWait, 0.4) << "a walk loop without rest windows leaves the base wait";
    EXPECT_EQ(config.releaseMode, ReleaseMode::toss);
    EXPECT_NEAR(manager->hitTesting()->wakeMargin, 120 * 165 / 112.0, 1e-9);

    const int writes = settings.writes;
    manager->setCatSize(CatSize::large);
    EXPECT_EQ(settings.writes, writes + 1) << "the size is stored even when unchanged";
    EXPECT_FALSE(renderer->detached);

    manager->setCatSize(CatSize::small);
    EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("catSize")).toDouble(), 0.85);
    EXPECT_NEAR(manager->engine().config().catWidth, 80 * 112.2 / 112, 1e-9);
    EXPECT_DOUBLE_EQ(manager->engine().config().walkSpeed, 200 * 0.85);
}

TEST_F(OverlayManagerTest, TheCatStartsAtItsSavedHomeAndAdoptsMovesMadeBetweenFrames)
{
    const ScreenDesc primary = screen();
    CatHome saved{QStringLiteral("screen-%1").arg(primary.id), 300, primary.visibleFrame.y, true, Facing::left};
    settings.setValue(QStringLiteral("nemi.catHome"),
        QString::fromUtf8(QJsonDocument(saved.toJson()).toJson(QJsonDocument::Compact)));
    auto manager = make();
    EXPECT_DOUBLE_EQ(manager->drawnSnapshot().feet.x, 300);
    EXPECT_EQ(manager->drawnSnapshot().facing, Facing::left);

    frame(*manager);
    manager->engine().stand({700, primary.visibleFrame.y});
    manager->present();
    EXPECT_EQ(manager->drawnSnapshot(), manager->engine().snapshot());
    EXPECT_DOUBLE_EQ(manager->displayFeet().x, 700);
    EXPECT_DOUBLE_EQ(manager->catFrame().midX(), 700);
}

TEST_F(OverlayManagerTest, RebuiltWindowsFindTheCatAgainAndFollowThePointer)
{
    auto manager = make();
    pointer = {manager->catFrame().midX(), manager->catFrame().midY()};
    motion->move();
    ASSERT_FALSE(manager->windows()[0]->ignoresMouseEvents());

    manager->rebuild();
    ASSERT_EQ(manager->windows().size(), 1u);
    EXPECT_EQ(manager->clickHosts(), (std::vector<std::size_t>{0})) << "the rebuild presents the cat again";
    ASSERT_NE(manager->cat()->hostView(), nullptr) << "the placeholder's view outlives the old windows";
    EXPECT_EQ(manager->cat()->hostView()->parentWidget(), &manager->windows()[0]->overlayView());
    EXPECT_FALSE(manager->windows()[0]->ignoresMouseEvents());

    pointer = {1800, 900};
    motion->move();
    EXPECT_TRUE(manager->windows()[0]->ignoresMouseEvents());
}

} // namespace
} // namespace nemi

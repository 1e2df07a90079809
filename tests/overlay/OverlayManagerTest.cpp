#include "overlay/OverlayManager.h"

#include "overlay/FrameClock.h"
#include "overlay/HitTesting.h"
#include "overlay/MotionTuning.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PresenceController.h"
#include "overlay/StrikeDirector.h"
#include "core/overlay/IconDestination.h"
#include "tools/PetActions.h"
#include "platform/CancelToken.h"
#include "overlay/ScreenMapping.h"

#include "support/clips/TestPack.h"
#include "support/overlay/ManualDisplayLink.h"
#include "support/overlay/ManualPointerMotion.h"
#include "support/overlay/RecordingCatRenderer.h"
#include "support/overlay/X11Session.h"
#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/FakeCompositor.h"
#include "support/platform/FakeMotionSettings.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/platform/RecordingWindowShaper.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace nemi {
namespace {

using test::RecordingCatRenderer;

// The manager on the private X screen, with a hand-driven clock, pointer,
// window scan and settings.
class OverlayManagerTest : public test::X11Test {
protected:
    std::unique_ptr<OverlayManager> make(bool withRenderer = false, PackTuning tuning = {})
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
        env.timers = &timers;
        env.shaper = &shaper;
        env.compositor = &compositor;
        if (withRenderer) {
            env.makeRenderer = [this, tuning](double, double, std::function<void(const QString&)> failed) {
                auto made = std::make_unique<RecordingCatRenderer>();
                made->pictureAnswer = madePicture;
                renderer = made.get();
                ++installs;
                reportFailure = std::move(failed);
                return Result<CatInstallation>(CatInstallation{std::move(made), tuning,
                    [](bool hopsAround) { return MotionCapabilities{.canWalk = true,
                        .canTurn = true,
                        .canJump = true,
                        .canHop = hopsAround,
                        .hasSideView = true}; },
                    library});
            };
        }
        return std::make_unique<OverlayManager>(defaults.fill(std::move(env)), settings);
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
        return processEventsUntil([&] { return !manager.scanner().isScanInFlight(); });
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
    ManualTimers timers;
    test::RecordingWindowShaper shaper;
    test::FakeCompositor compositor;
    MemorySettingsStore settings;
    // The screens, the announcer and the picture windows.
    test::OverlayDefaults defaults;
    RecordingCatRenderer* renderer = nullptr;
    // The pack handed over with the recording renderer; none by default.
    std::shared_ptr<const ClipLibrary> library;
    int installs = 0;
    std::function<void(const QString&)> reportFailure;
    // The picture of the renderers made from now on.
    CatPicture madePicture = CatPicture::full;
};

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
    manager->requestAnimation(AnimationName::celebrate, clock + 4);

    manager->overlayMouseDown(pointer);
    EXPECT_EQ(manager->clock()->rate(), 60) << "the press wakes the clock to the display's fast rate at once";
    EXPECT_FALSE(manager->requestedAnimation()) << "a press ends a requested animation at once";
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

// A press on the cat that a busy program reads late: once the hand has moved
// on past the cat's edge, or once a frame has walked the cat out from under
// the press (the window took it on the cat all the same). The cat is picked
// up, held by the point pressed from where it stands, and follows the hand.
TEST_F(OverlayManagerTest, APressReadLatePicksTheCatUpWhereItWasPressed)
{
    const struct {
        const char* name;
        double handMovedOn;
        double catWalked;
    } cases[] = {
        {"the hand moved on", 40, 0},
        {"the cat walked on", 0, 80},
    };
    for (const auto& c : cases) {
        auto manager = make();
        frame(*manager);
        OverlayView& view = manager->windows()[0]->overlayView();
        const double height = ScreenMapping::primaryHeight();
        const auto send = [&](QEvent::Type type, Vec2 at, Qt::MouseButtons buttons) {
            const QPointF global = ScreenMapping::toGlobal(at, height);
            QMouseEvent event(type, view.mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        };
        const Rect box = manager->catFrame();
        const Vec2 pressed{box.midX(), box.midY()};
        if (c.catWalked != 0) {
            const Vec2 feet = manager->engine().snapshot().feet;
            manager->engine().stand({feet.x + c.catWalked, feet.y}, Facing::right);
            frame(*manager);
            ASSERT_FALSE(manager->catFrame().contains(pressed)) << c.name;
        }
        const Vec2 stood = manager->engine().snapshot().feet;
        pointer = {box.maxX() + c.handMovedOn, box.midY()};

        send(QEvent::MouseButtonPress, pressed, Qt::LeftButton);
        Vec2 held = pressed;
        for (int i = 1; i <= 20; ++i) {
            held = {pressed.x - 10.0 * i, pressed.y + 15.0 * i};
            pointer = held;
            send(QEvent::MouseMove, held, Qt::LeftButton);
            frame(*manager);
        }
        EXPECT_EQ(manager->engine().snapshot().phase, PetPhase::dragged) << c.name << ": the press took the cat";
        const Vec2 feet = manager->engine().snapshot().feet;
        EXPECT_NEAR(feet.x, stood.x + (held.x - pressed.x), 1) << c.name;
        EXPECT_NEAR(feet.y, stood.y + (held.y - pressed.y), 1) << c.name;

        send(QEvent::MouseButtonRelease, held, Qt::NoButton);
        frame(*manager);
        EXPECT_FALSE(manager->driver().pointerDown()) << c.name;
        EXPECT_NE(manager->engine().snapshot().phase, PetPhase::dragged) << c.name;
    }
}

TEST_F(OverlayManagerTest, FeetOnACoveredScreenHideTheCatUntilTheScreenIsUncovered)
{
    // A roaming cat is scanned at the quick pace even while it stands.
    settings.setValue(QStringLiteral("roams"), true);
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
    const StepPlan before = manager->driver().lastPlan();
    frame(*manager, 0.05);
    EXPECT_EQ(manager->driver().lastPlan(), before);
    EXPECT_EQ(manager->catFrame(), Rect{});

    manager->setHidden(true);
    EXPECT_TRUE(manager->isHidden());

    timers.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_TRUE(manager->isHidden()) << "the slow poll scans every half second";
    EXPECT_EQ(scans, 3);

    setPoll({});
    timers.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(processEventsUntil([&] { return !manager->isHidden(); }))
        << "the slow poll keeps scanning and finds the screen uncovered";
    EXPECT_EQ(timers.pending(), 0u) << "and stops";
    EXPECT_FALSE(frames->paused);
    EXPECT_NE(manager->catFrame(), Rect{});
    EXPECT_TRUE(manager->windows()[0]->isVisible());
}

TEST_F(OverlayManagerTest, HidingTheCatOnACoveredScreenEndsItsPawStrike)
{
    library = std::make_shared<const ClipLibrary>(test::pack({"idle-stand", "act-stand-hit-mid"}));
    auto manager = make(true);
    renderer->contacts = {{QString::fromLatin1(StrikeDirector::midAct), {60, 70}}};
    frame(*manager);
    const ScreenDesc primary = screen();
    const QPointF target(primary.frame.midX(), primary.frame.h / 2);
    auto answer = std::async(std::launch::async, [&] {
        return manager->pawStriking().strike(target, StrikeKind::click, 6.5, std::make_shared<CancelToken>());
    });
    ASSERT_TRUE(processEventsUntil([&] { return manager->strikes().running() != nullptr; }));
    EXPECT_EQ(manager->hitTesting()->passThroughCount(), 1) << "clicks pass the striking cat";

    WindowPoll covered;
    covered.hiddenScreenIDs = {primary.id};
    setPoll(covered);
    frame(*manager, 0.1);
    ASSERT_TRUE(scanDone(*manager));
    ASSERT_TRUE(manager->isHidden());
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(answer.get(), StrikeOutcome::unsupported);
    EXPECT_EQ(manager->strikes().running(), nullptr);
    EXPECT_EQ(manager->hitTesting()->passThroughCount(), 0);
}

TEST_F(OverlayManagerTest, ScansAreThrottledAndNeverOverlap)
{
    settings.setValue(QStringLiteral("roams"), true);
    auto manager = make();
    frame(*manager, 0.05);
    EXPECT_EQ(scans, 1) << "0.098 s have not passed since the first scan";
    frame(*manager, 0.05);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 2);

    manager->setPaused(true);
    frame(*manager, 0.2);
    EXPECT_EQ(scans, 2) << "a paused cat is scanned for every half second";
    frame(*manager, 0.3);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 3);
}

TEST_F(OverlayManagerTest, ACatLeftAloneThatDoesNotRoamIsScannedEveryHalfSecond)
{
    auto manager = make();
    frame(*manager, 0.2);
    EXPECT_EQ(scans, 1) << "standing, shown, not paused and asked nothing: the slow pace";
    frame(*manager, 0.3);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 2);

    // An animation somebody asked for means the cat is not left alone.
    manager->requestAnimation(AnimationName::celebrate, clock + 4);
    frame(*manager, 0.1);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 3) << "the quick pace while an animation is asked for";

    // A dragged cat is not standing.
    manager->requestAnimation(manager->requestedAnimation(), 0);
    frame(*manager, 0.1);
    EXPECT_EQ(scans, 3);
    const Rect box = manager->catFrame();
    pointer = {box.midX(), box.midY()};
    manager->overlayMouseDown(pointer);
    for (int i = 1; i <= 12; ++i) {
        pointer = {box.midX(), box.midY() + 10.0 * i};
        manager->overlayMouseDragged(pointer);
        frame(*manager);
    }
    ASSERT_EQ(manager->engine().snapshot().phase, PetPhase::dragged);
    ASSERT_TRUE(scanDone(*manager));
    EXPECT_EQ(scans, 4) << "the quick pace while the cat is held";
}

TEST_F(OverlayManagerTest, ShowsARequestedAnimationForItsTimeAndLongerOnlyWhileAOneShotPlays)
{
    auto manager = make(true);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(manager->showsPlaceholder());
    EXPECT_FALSE(manager->windows()[0]->overlayView().showsPlaceholder());

    frame(*manager);
    EXPECT_EQ(renderer->shown.back().requestClass, RequestClass::calm);

    manager->requestAnimation(AnimationName::celebrate, clock + 4);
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

TEST_F(OverlayManagerTest, AFailedRendererGivesWayToThePlaceholderUnlessItWasReplaced)
{
    auto manager = make(true);
    const std::function<void(const QString&)> firstFailure = reportFailure;
    manager->reloadCat();
    RecordingCatRenderer* second = renderer;
    EXPECT_DOUBLE_EQ(manager->engine().scheduler().minHold, 3.5) << "clips hold an activity longer";
    firstFailure(QStringLiteral("/pack/idle-sit.mov: The clip can't be opened."));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(manager->showsPlaceholder()) << "the replaced renderer's failure is ignored";
    EXPECT_EQ(manager->cat(), second);

    reportFailure(QStringLiteral("/pack/idle-sit.mov: The clip can't be opened."));
    ASSERT_TRUE(processEventsUntil([&] { return manager->showsPlaceholder(); }));
    EXPECT_TRUE(frames->invalidated) << "the old clock was stopped";
    ASSERT_NE(manager->clock(), nullptr);
    EXPECT_TRUE(manager->windows()[0]->overlayView().showsPlaceholder());
    EXPECT_EQ(manager->capabilities(), (MotionCapabilities{.canTurn = true,
        .hasSideView = true,
        .turnsInPlace = true}));
    EXPECT_EQ(manager->engine().config(), MotionTuning::of(CatSize::regular, std::nullopt, {}).config);
    EXPECT_DOUBLE_EQ(manager->engine().scheduler().minHold, 1.0) << "the placeholder's holds, as at start-up";
    EXPECT_DOUBLE_EQ(manager->engine().scheduler().maxHold, 2.6);
}

// Another cat is drawn while one is shown: the one shown stays in every
// frame until the new one's picture is whole, and the new one then takes
// its place whole at once, in the frame after, with no fade from nothing.
TEST_F(OverlayManagerTest, ACatDrawnAnewTakesTheDesktopWholeOnceItsPictureIsWhole)
{
    auto manager = make(true);
    RecordingCatRenderer* first = renderer;
    frame(*manager);
    madePicture = CatPicture::blank;
    manager->reloadCat();
    RecordingCatRenderer* second = renderer;
    ASSERT_NE(second, first);
    for (int i = 0; i < 5; ++i) {
        frame(*manager);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(manager->cat(), first);
    EXPECT_FALSE(first->detached);
    EXPECT_GT(first->advances, 5) << "still drawn";

    second->pictureAnswer = CatPicture::full;
    frame(*manager);
    EXPECT_EQ(manager->cat(), first) << "not in the frame that found it whole";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(manager->cat(), second);
    EXPECT_DOUBLE_EQ(second->hostAlpha(), 1) << "shown whole at once";
    EXPECT_FALSE(second->shown.empty()) << "drawn at once";
    ASSERT_NE(manager->clock(), nullptr);
}

TEST_F(OverlayManagerTest, ThePlaceholderHopsOnlyWhenTheUserAllowsIt)
{
    auto manager = make();
    EXPECT_FALSE(manager->capabilities().canHop);
    settings.setValue(QStringLiteral("hopAround"), true);
    EXPECT_EQ(manager->capabilities(), (MotionCapabilities{.canTurn = true,
        .canHop = true,
        .hasSideView = true,
        .turnsInPlace = true}));
}

TEST_F(OverlayManagerTest, TheSizeThePacksNumbersAndTheSettingsShapeTheEngine)
{
    settings.setValue(QStringLiteral("catSize"), QStringLiteral("large"));
    settings.setValue(QStringLiteral("tossCat"), true);
    const PackTuning tuning{150, 400, 30, 0.3};
    auto manager = make(true, tuning);
    EXPECT_EQ(manager->catSize(), CatSize::large);
    EXPECT_EQ(manager->engine().config(), MotionTuning::of(CatSize::large, tuning, {true, false}).config);
    EXPECT_DOUBLE_EQ(manager->engine().scheduler().maxHold, 8);
    EXPECT_NEAR(manager->hitTesting()->wakeMargin, 120 * 165 / 112.0, 1e-9);
    EXPECT_TRUE(manager->capabilities().canWalk) << "the pack's capabilities";

    const int writes = settings.writes;
    manager->setCatSize(CatSize::large);
    EXPECT_EQ(settings.writes, writes + 1) << "the size is stored even when unchanged";
    EXPECT_FALSE(renderer->detached);

    ASSERT_EQ(installs, 1);
    manager->setCatSize(CatSize::small);
    EXPECT_EQ(installs, 2) << "the cat is made again at its new size";
    EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("catSize")).toDouble(), 0.85);
    EXPECT_EQ(manager->engine().config(), MotionTuning::of(CatSize::small, tuning, {true, false}).config);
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

TEST_F(OverlayManagerTest, WhereThePersonPutsTheCatDownIsItsHomeAcrossRebuildsAndStarts)
{
    auto manager = make();
    frame(*manager);
    const ScreenDesc primary = screen();
    const Rect box = manager->catFrame();
    pointer = {box.midX(), box.midY()};
    manager->overlayMouseDown(pointer);
    for (int i = 1; i <= 20; ++i) {
        pointer = {box.midX() - 20.0 * i, box.midY()};
        manager->overlayMouseDragged(pointer);
        frame(*manager);
    }
    manager->overlayMouseUp(pointer);
    // Dropped a little above the floor, it falls and comes to rest.
    for (int i = 0; i < 600 && !settings.value(QStringLiteral("nemi.catHome")).isValid(); ++i) {
        frame(*manager);
    }
    ASSERT_TRUE(settings.value(QStringLiteral("nemi.catHome")).isValid()) << "a settled drag saves the home";
    const Vec2 putDown = manager->presence().home().feet;
    EXPECT_LT(putDown.x, primary.visibleFrame.midX() - 200);

    manager->engine().stand({primary.visibleFrame.midX(), primary.visibleFrame.y});
    manager->rebuild();
    EXPECT_EQ(manager->engine().snapshot().feet, putDown) << "a screen change puts the cat back where it was left";

    manager.reset();
    auto again = make();
    EXPECT_EQ(again->engine().snapshot().feet, putDown) << "and so does the next start";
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

TEST_F(OverlayManagerTest, ACompositorThatStartsOrStopsReshapesEveryWindowAtOnce)
{
    auto manager = make();
    const WId window = manager->windows()[0]->winId();
    ASSERT_TRUE(shaper.visible.at(window).has_value()) << "cut to what it draws without a compositor";
    const QRegion drawn = manager->windows()[0]->overlayView().drawnRegion();
    EXPECT_EQ(*shaper.visible.at(window), drawn);
    EXPECT_FALSE(drawn.contains(QPoint(0, 0))) << "the placeholder's own view draws nothing";

    compositor.setRunning(true);
    EXPECT_FALSE(shaper.visible.at(window).has_value()) << "whole, without waiting for a frame";
    manager->rebuild();
    EXPECT_TRUE(manager->windows()[0]->isCompositing()) << "new windows start as the compositor says";

    compositor.setRunning(false);
    const WId rebuilt = manager->windows()[0]->winId();
    ASSERT_TRUE(shaper.visible.at(rebuilt).has_value());
    EXPECT_EQ(*shaper.visible.at(rebuilt), manager->windows()[0]->overlayView().drawnRegion());
}

// A compositor may leave out a screen-sized window that was mapped before it
// started (xfwm4 does, for the window's whole life), so one that starts gets
// new windows; the cat is shown in them where it stood.
TEST_F(OverlayManagerTest, ACompositorThatStartsGetsNewWindowsWithTheCatWhereItStood)
{
    auto manager = make();
    const Rect stood = manager->catFrame();
    const WId old = manager->windows()[0]->winId();

    compositor.setRunning(true);
    ASSERT_EQ(manager->windows().size(), 1u);
    OverlayWindow& renewed = *manager->windows()[0];
    EXPECT_NE(renewed.winId(), old) << "a window of its own, made after the compositor started";
    EXPECT_TRUE(renewed.isVisible());
    EXPECT_TRUE(renewed.isCompositing());
    EXPECT_FALSE(shaper.visible.at(renewed.winId()).has_value()) << "whole, for the compositor to blend";
    EXPECT_EQ(manager->catFrame(), stood);
    EXPECT_EQ(manager->cat()->hostView()->parentWidget(), &renewed.overlayView());
    EXPECT_EQ(manager->clickHosts(), (std::vector<std::size_t>{0}));

    compositor.setRunning(false);
    EXPECT_EQ(manager->windows()[0]->winId(), renewed.winId()) << "one that stops only has the windows cut";
}

TEST_F(OverlayManagerTest, AFileToolsStrikeAnswersOnceAndItsContactOpensABattedSceneUntilTheIconFlewAndTheWorkIsDone)
{
    library = std::make_shared<const ClipLibrary>(test::pack(
        {"idle-stand", "idle-sit", "idle-sit-push-left", "idle-sit-push-right", "act-stand-hit-mid"}));
    auto manager = make(true);
    renderer->contacts = {{QString::fromLatin1(StrikeDirector::midAct), {60, 70}}};
    renderer->cutAnswer = true;
    renderer->playAnswer = true;
    frame(*manager);
    const ScreenDesc primary = screen();
    ASSERT_DOUBLE_EQ(manager->displayFeet().x, primary.frame.midX());
    const QPointF target(primary.frame.midX() + 400, primary.frame.h / 2);
    const QRectF icon(target.x() - 32, target.y() - 32, 64, 64);

    std::vector<std::string> log;
    std::optional<int> lifted;
    int hits = 0;
    const auto hit = [&](std::optional<QPointF> at, bool lifts) {
        const int id = ++hits;
        return manager->petActions().hit(
            at,
            [&, lifts](bool struck) {
                log.push_back(struck ? "work true" : "work false");
                if (struck && lifts) {
                    lifted = manager->petActions().liftIcon(QStringLiteral("/home/a/Desktop/a.txt"), QImage(), icon);
                }
            },
            [&, id] { log.push_back("cancelled " + std::to_string(id)); });
    };

    // Without a point the strike is refused in the call; the cat at the
    // screen's very middle pushes to the left.
    EXPECT_EQ(hit(std::nullopt, false), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"work false"}));
    EXPECT_EQ(manager->requestedAnimation(), AnimationName::pushLeft);
    EXPECT_DOUBLE_EQ(manager->requestedUntil(), clock + 3.5);
    manager->requestAnimation(std::nullopt, manager->requestedUntil());

    // A strike still staging is replaced by the next.
    EXPECT_EQ(hit(target, false), 2);
    EXPECT_EQ(hit(target, true), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"work false", "work false"}));
    ASSERT_NE(manager->strikes().running(), nullptr);
    EXPECT_EQ(manager->strikes().running()->id, 3);

    for (int i = 0; i < 100 && renderer->played.empty(); ++i) {
        frame(*manager, 0.05);
    }
    ASSERT_EQ(renderer->played.size(), 1u);
    ActHooks& hooks = renderer->played.back().hooks;
    hooks.onStart();
    // One acting: the next waits.
    EXPECT_EQ(hit(target, false), 4);
    EXPECT_EQ(manager->strikes().queued(), 1u);

    const std::size_t poseChanges = renderer->staysInPose.size();
    hooks.onContact();
    EXPECT_EQ(log.back(), "work true");
    ASSERT_TRUE(lifted);
    ASSERT_TRUE(manager->petActions().battedScene());
    EXPECT_EQ(*manager->petActions().battedScene(), (BattedScene{3, {*lifted}, clock, false}));
    EXPECT_EQ(renderer->holds.back(), false) << "the paw is not held down for a file";
    EXPECT_EQ(renderer->staysInPose.size(), poseChanges + 2);
    EXPECT_EQ(renderer->staysInPose.back(), true);

    // The scene waits for the icon's launch, then for the work.
    frame(*manager);
    EXPECT_TRUE(manager->petActions().battedScene());
    manager->petActions().flights().launch(*lifted, IconDestination::away());
    frame(*manager);
    EXPECT_TRUE(manager->petActions().battedScene());
    manager->petActions().markWorkDone(3);
    EXPECT_EQ(renderer->staysInPose.back(), true);
    frame(*manager);
    EXPECT_FALSE(manager->petActions().battedScene());
    EXPECT_EQ(renderer->staysInPose.back(), false);

    // A cancel after the contact answers nothing more; the queued strike is cancelled.
    log.clear();
    manager->cancelStrike(StrikeOutcome::cancelled);
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled 4"}));
}

TEST_F(OverlayManagerTest, ABattedSceneEndsWhenTheCatIsPickedUpHiddenOrReplacedOrFourSecondsAfterItsLastLift)
{
    enum class End { pickedUp, coveredFullScreen, newCat, waitOver, neverLaunched };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"picked up", End::pickedUp},
        {"hidden on a full-screen space", End::coveredFullScreen},
        {"a new cat", End::newCat},
        {"launched, the work never done", End::waitOver},
        {"never launched: it fades by itself", End::neverLaunched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library = std::make_shared<const ClipLibrary>(test::pack({"idle-stand", "idle-sit", "act-stand-hit-mid"}));
        setPoll({});
        auto manager = make(true);
        renderer->contacts = {{QString::fromLatin1(StrikeDirector::midAct), {60, 70}}};
        renderer->cutAnswer = true;
        renderer->playAnswer = true;
        frame(*manager);
        const QPointF target(screen().frame.midX() + 400, screen().frame.h / 2);
        std::optional<int> lifted;
        manager->petActions().hit(
            target,
            [&](bool struck) {
                if (struck) {
                    lifted = manager->petActions().liftIcon(
                        QStringLiteral("/home/a/Desktop/a.txt"), QImage(), {target.x() - 32, target.y() - 32, 64, 64});
                }
            },
            [] {});
        for (int i = 0; i < 100 && renderer->played.empty(); ++i) {
            frame(*manager, 0.05);
        }
        ASSERT_EQ(renderer->played.size(), 1u);
        renderer->played.back().hooks.onStart();
        renderer->played.back().hooks.onContact();
        ASSERT_TRUE(lifted);
        const double liftedAt = clock;
        frame(*manager);
        ASSERT_TRUE(manager->petActions().battedScene());

        switch (c.end) {
        case End::pickedUp:
            pointer = {manager->catFrame().midX(), manager->catFrame().midY()};
            manager->overlayMouseDown(pointer);
            for (int i = 1; i <= 5 && manager->engine().snapshot().phase != PetPhase::dragged; ++i) {
                pointer = {pointer.x - 10, pointer.y + 15};
                manager->overlayMouseDragged(pointer);
                frame(*manager);
            }
            ASSERT_EQ(manager->engine().snapshot().phase, PetPhase::dragged);
            // The next presence step sees the cat held.
            frame(*manager);
            break;
        case End::coveredFullScreen: {
            WindowPoll covered;
            covered.hiddenScreenIDs = {screen().id};
            setPoll(covered);
            for (int i = 0; i < 10 && !manager->isHidden(); ++i) {
                frame(*manager, 0.5);
                ASSERT_TRUE(scanDone(*manager));
            }
            ASSERT_TRUE(manager->isHidden());
            break;
        }
        case End::newCat:
            manager->reloadCat();
            break;
        case End::waitOver:
            manager->petActions().flights().launch(*lifted, IconDestination::away());
            while (clock + 0.1 < liftedAt + 3.95) {
                frame(*manager, 0.1);
                ASSERT_TRUE(manager->petActions().battedScene()) << "waits for the work until " << clock - liftedAt;
            }
            while (clock < liftedAt + 4.0) {
                frame(*manager, 0.01);
            }
            break;
        case End::neverLaunched:
            while (clock < liftedAt + 4.0) {
                frame(*manager, 0.1);
            }
            ASSERT_TRUE(manager->petActions().battedScene()) << "the icon still waits for its launch";
            timers.advance(std::chrono::milliseconds(4000));
            frame(*manager);
            break;
        }
        EXPECT_FALSE(manager->petActions().battedScene());
        if (c.end != End::newCat) {
            EXPECT_EQ(renderer->staysInPose.back(), false);
        }
    }
}

} // namespace
} // namespace nemi

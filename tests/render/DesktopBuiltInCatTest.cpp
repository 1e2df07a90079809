#include "core/pet/PetPhase.h"
#include "overlay/HitTesting.h"
#include "overlay/OverlayManager.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PresenceController.h"
#include "overlay/StrikeDirector.h"

#include "render/ClipCatRenderer.h"
#include "tools/CancelToken.h"
#include "tools/ComputerActivity.h"

#include "support/overlay/ClickTarget.h"
#include "support/overlay/DesktopTest.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/render/ClipOverlayEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace nemi {
namespace {

// Decoding the whole cat under the sanitizers takes most of a minute on a
// busy two-core machine; a slow decode is not this test's fault.
constexpr int decodeWaitMs = 180000;

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// What a person sees of the cat in a grab of the screen: its orange fur
// (the white desktop, the cat's cream chest and dark outline aside).
struct Sight {
    QImage image;
    int fur = 0;
    // The fur's extent within the grab.
    QRect furBox;

    static bool isFur(QColor c) { return c.red() > 180 && c.green() > 80 && c.green() < 200 && c.blue() < 120; }

    explicit Sight(QImage grabbed)
        : image(std::move(grabbed))
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (isFur(image.pixelColor(x, y))) {
                    ++fur;
                    furBox |= QRect(x, y, 1, 1);
                }
            }
        }
    }

    // The share of pixels where two grabs of one size differ.
    double differsFrom(const Sight& other) const
    {
        if (image.size() != other.image.size()) {
            return 1;
        }
        int differ = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                differ += image.pixel(x, y) != other.image.pixel(x, y) ? 1 : 0;
            }
        }
        return static_cast<double>(differ) / (image.width() * image.height());
    }
};

// The overlay of the program with the built-in cat Nemi, on the private
// 1920 x 1080 screen over a white window. The test runs the overlay's frames
// itself, 60 a second of its own time, so that a clip holds still while the
// screen is read.
class DesktopBuiltInCatTest : public test::DesktopTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::instance() && QGuiApplication::platformName() != q("xcb")) {
            GTEST_SKIP() << "needs a process of its own (run it through ctest)";
        }
        test::DesktopTest::SetUp();
        qputenv("NEMI_PET_CLIPS", QDir(q(NEMI_BUILT_IN_PETS)).filePath(q("vantel-cat/Clips")).toUtf8());
        desktop = &showWhiteDesktop();
        auto environment = clips.environment();
        environment.runsClock = false;
        environment.computerActivity = &activity;
        overlay = std::make_unique<OverlayManager>(std::move(environment), clips.settings);
    }

    // The installed renderer, asked anew: a reload replaces it.
    const ClipCatRenderer* cat() const { return dynamic_cast<const ClipCatRenderer*>(overlay->cat()); }

    void TearDown() override
    {
        overlay.reset();
        qunsetenv("NEMI_PET_CLIPS");
    }

    // At least one frame, and more until done holds; false when it never
    // does within the count.
    bool runFrames(const std::function<bool()>& done, int frames = 600)
    {
        constexpr double dt = 1.0 / 60;
        for (int i = 0; i < frames; ++i) {
            now += dt;
            overlay->tick(now, dt);
            QCoreApplication::processEvents();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    QString playing() const { return cat() && cat()->playing() ? cat()->playing()->clip.name : QString(); }

    // The screen round the cat's feet (feetAt() in the grab), or the area,
    // once the frame shown has reached it: two grabs in a row agree. Kept as
    // a picture when NEMI_TEST_SHOTS names a folder.
    Sight look(const char* name) { return look(name, aroundTheFeet()); }
    Sight look(const char* name, const QRect& around)
    {
        QImage last;
        QImage grabbed;
        EXPECT_TRUE(processEventsUntil(
            [&] {
                last = std::exchange(grabbed, test::grabScreen(display(), around));
                return !grabbed.isNull() && grabbed == last && Sight(grabbed).fur > 0;
            },
            5000))
            << name;
        if (const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS"); !folder.isEmpty()) {
            grabbed.save(QDir(folder).filePath(q(name) + q(".png")));
        }
        return Sight(grabbed);
    }

    // The feet on the screen (y down).
    QPoint feetOnScreen() const
    {
        const Vec2 feet = overlay->displayFeet();
        return QPoint(qRound(feet.x), qRound(1080 - feet.y));
    }

    // What look() reads: room for the regular-sized cat in any pose round its feet.
    QRect aroundTheFeet() const { return QRect(feetOnScreen() - feetAt(), QSize(320, 200)); }
    static QPoint feetAt() { return QPoint(160, 190); }

    // Runs frames until the cat is fully shown or fully gone.
    bool fadeTo(double alpha)
    {
        return runFrames([&] { return overlay->presence().presence().alpha == alpha; }, 120);
    }

    test::ClipOverlayEnvironment clips;
    ComputerActivity activity;
    test::ClickTarget* desktop = nullptr;
    std::unique_ptr<OverlayManager> overlay;
    double now = 0;
};

TEST_F(DesktopBuiltInCatTest, NemiSitsStandsGathersFliesLandsAndWalksOnTheDesktop)
{
    ASSERT_NE(cat(), nullptr) << "the built-in cat is drawn by the clip renderer";
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, decodeWaitMs));
    EXPECT_TRUE(cat()->failed().empty());

    // Paused, the engine keeps the cat where it is while it is asked for poses.
    overlay->isPaused = true;

    // Sitting at home, its fur over the feet and up to about the regular
    // stand height (132 points), once it has faded in there.
    ASSERT_TRUE(runFrames([&] {
        return cat()->currentPose() == q("sit") && !cat()->isBetweenPoses() && overlay->presence().presence().alpha >= 1;
    }));
    const Sight sitting = look("sit");
    const QPoint feet = feetAt();
    const QPoint home = feetOnScreen();
    EXPECT_GT(sitting.fur, 2000);
    EXPECT_LE(std::abs(sitting.furBox.center().x() - feet.x()), 30);
    EXPECT_LE(sitting.furBox.bottom(), feet.y());
    EXPECT_GE(sitting.furBox.bottom(), feet.y() - 20);
    EXPECT_GT(sitting.furBox.height(), 80);
    EXPECT_LT(sitting.furBox.height(), 140);

    // Each asked-for pose comes on the same spot and looks unlike sitting.
    struct Pose {
        AnimationName animation;
        const char* clip;
        const char* shot;
    };
    const Pose poses[] = {
        {AnimationName::working, "idle-stand", "stand"},
        {AnimationName::jumpTakeoff, "jump-gather", "jump-gather"},
        {AnimationName::jumpAir, "jump-air", "jump-air"},
        {AnimationName::jumpLand, "jump-land", "jump-land"},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.shot);
        overlay->debugAnimation = pose.animation;
        overlay->debugUntil = 1e12;
        overlay->present();
        // Once the cross-fade is over; the landing plays through, so it is looked at halfway.
        ASSERT_TRUE(runFrames([&] {
            return playing() == q(pose.clip) && !cat()->stack().fade.hasContents()
                && (pose.animation != AnimationName::jumpLand || cat()->frameIndex() >= 6);
        }));
        ASSERT_EQ(feetOnScreen(), home) << "the cat stays where it is";
        const Sight sight = look(pose.shot);
        EXPECT_GT(sight.fur, 1500);
        EXPECT_GT(sight.differsFrom(sitting), 0.05);
        EXPECT_LE(sight.furBox.bottom(), feet.y());
    }

    // Walking: the engine carries the cat along the bottom of the screen and
    // the walk clip follows.
    overlay->debugAnimation.reset();
    overlay->isPaused = false;
    overlay->engine().forcePersonality(PersonalityState::walk, now, 1e9);
    ASSERT_TRUE(runFrames(
        [&] { return playing() == q("loop-walk") && std::abs(feetOnScreen().x() - home.x()) > 60; }, 1200));
    const Sight walking = look("walk");
    EXPECT_GT(walking.fur, 1500);
    EXPECT_LE(std::abs(walking.furBox.center().x() - feet.x()), 60);
    EXPECT_GE(walking.furBox.bottom(), feet.y() - 20);
    EXPECT_GT(walking.furBox.width(), walking.furBox.height()) << "seen from the side";

    // Told to stop, the legs come to rest on a frame where a foot is planted
    // before the walk hands over.
    overlay->engine().forcePersonality(PersonalityState::idle, now, 1e9);
    int lastWalkFrame = -1;
    bool gaitRested = false;
    std::vector<int> footfalls;
    ASSERT_TRUE(runFrames([&] {
        if (playing() != q("loop-walk")) {
            return true;
        }
        lastWalkFrame = cat()->frameIndex();
        if (const auto& gait = cat()->gait()) {
            footfalls = gait->footfalls;
            gaitRested = !gait->moving && !gait->target;
        }
        return false;
    }));
    EXPECT_TRUE(gaitRested) << "the walk ended with its legs at rest";
    EXPECT_TRUE(std::ranges::find(footfalls, lastWalkFrame) != footfalls.end()) << "frame " << lastWalkFrame;

    // Dropped from 400 points, it lands squashed in a puff of dust. The dust
    // is translucent: only a compositing desktop shows it (a window cut to
    // the cat's opaque pixels does not).
    ASSERT_TRUE(startCompositor());
    const Vec2 landing = overlay->displayFeet();
    overlay->engine().place({landing.x, landing.y + 400}, {0, 0}, PetPhase::falling);
    ASSERT_TRUE(runFrames([&] { return cat()->bodyPose().scaleY < 0.85; }, 300));
    EXPECT_LT(cat()->stack().body.transform.m22(), 0.85) << "the body layer is drawn squashed";
    const auto puffs
        = std::ranges::count_if(cat()->stack().sprites, [](const auto& sprite) { return !sprite->hidden && sprite->opacity > 0; });
    EXPECT_GE(puffs, 6);
    // The puffs rise from the ground beside the feet, above the shadow: pale grey there.
    const auto dust = [&](const Sight& sight) {
        int grey = 0;
        for (int y = feet.y() - 20; y < feet.y() - 9; ++y) {
            for (int x = feet.x() - 60; x < feet.x() + 60; ++x) {
                const QColor c = sight.image.pixelColor(x, y);
                grey += std::abs(c.red() - c.blue()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() < 250 ? 1 : 0;
            }
        }
        return grey;
    };
    const Sight landed = look("landed");
    EXPECT_GT(landed.fur, 1000);
    ASSERT_TRUE(runFrames([&] { return std::abs(cat()->bodyPose().scaleY - 1) < 0.01; }, 120));
    runFrames([] { return false; }, 30);
    EXPECT_GT(dust(landed), dust(look("settled")) + 40);
}

// While the agent works on a task started here Nemi leaves the desktop, and
// comes home when the task ends; while computer use sends its input, clicks
// on the cat reach the window beneath.
TEST_F(DesktopBuiltInCatTest, NemiLeavesWhileTheAgentWorksComesHomeAfterAndLetsComputerUseClickThrough)
{
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, decodeWaitMs));
    overlay->isPaused = true;
    ASSERT_TRUE(runFrames([&] { return cat()->currentPose() == q("sit") && !cat()->isBetweenPoses(); }));
    ASSERT_TRUE(fadeTo(1));
    const QPoint home = feetOnScreen();
    EXPECT_GT(look("home").fur, 2000);

    // Somewhere else when the task begins.
    const Vec2 homeFeet = overlay->presence().home().feet;
    overlay->engine().stand({homeFeet.x + 400, homeFeet.y});
    ASSERT_TRUE(runFrames([&] { return feetOnScreen() != home; }));
    const QRect away = aroundTheFeet();
    overlay->setAgent(AnimationName::thinking, true);
    ASSERT_TRUE(fadeTo(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(Sight(test::grabScreen(display(), away)).fur, 0) << "gone from the screen";

    overlay->setAgent(AnimationName::celebrate, true);
    ASSERT_TRUE(fadeTo(1));
    EXPECT_EQ(feetOnScreen(), home) << "back at home";
    EXPECT_GT(look("home-again").fur, 2000);
    EXPECT_EQ(Sight(test::grabScreen(display(), away)).fur, 0);

    // The cat takes a click on it ...
    const QPoint onCat = home - QPoint(0, 50);
    test::X11Probe::movePointer(display(), onCat);
    ASSERT_TRUE(runFrames([&] { return !overlay->windows()[0]->ignoresMouseEvents(); }, 60));
    int taps = 0;
    overlay->onTap = [&taps] { ++taps; };
    test::X11Probe::click(display(), onCat);
    EXPECT_TRUE(runFrames([&] { return taps == 1; }, 60)) << "a tap on the cat";
    EXPECT_EQ(desktop->presses, 0);

    // ... but computer use's click, sent on its own connection as soon as its
    // begin notice returns, reaches the window beneath.
    const QByteArray name = session().displayName().toUtf8();
    auto sent = std::async(std::launch::async, [this, name, onCat] {
        Display* own = XOpenDisplay(name.constData());
        if (!own) {
            return false;
        }
        activity.begin();
        test::X11Probe::click(own, onCat);
        XSync(own, False);
        XCloseDisplay(own);
        activity.end();
        return true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_TRUE(sent.get());
    ASSERT_TRUE(processEventsUntil([&] { return desktop->presses == 1; }, 2000));
    EXPECT_FALSE(overlay->driver().pointerDown());
    EXPECT_TRUE(processEventsUntil([&] { return overlay->hitTesting()->passThroughCount() == 0; }, 2000))
        << "the end notice gives the cat its clicks back";

    // A paw strike of computer use at another window's button. The blocking
    // call answers about 0.2 s of playback before the paw lands; the session
    // then moves the pointer over while the paw comes down (here the test
    // says when it is down) and clicks, and the click reaches the button.
    test::ClickTarget button(QRect(1300, 620, 120, 40));
    QPalette blue = button.palette();
    blue.setColor(QPalette::Window, QColor(70, 130, 230));
    button.setPalette(blue);
    button.setAutoFillBackground(true);
    button.show();
    ASSERT_TRUE(processEventsUntil([&] { return button.windowHandle() && button.windowHandle()->isExposed(); }));
    // A window manager keeps the overlay above the windows; here it is raised by hand.
    overlay->windows()[0]->raise();
    const QPoint target = button.geometry().center();
    // The agent's work began with the paw clips decoding; the strike's own
    // time runs on the test's frames, so they are awaited first.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return cat()->cache().contains(q(StrikeDirector::midAct)) && cat()->cache().contains(q(StrikeDirector::lowAct));
        },
        decodeWaitMs));
    overlay->isPaused = false;
    std::promise<StrikeOutcome> answer;
    std::future<StrikeOutcome> answered = answer.get_future();
    std::promise<void> down;
    std::shared_future<void> pawDown = down.get_future().share();
    auto session = std::async(std::launch::async, [this, name, target, &answer, pawDown] {
        const StrikeOutcome outcome = overlay->pawStriking().strike(
            QPointF(target), StrikeKind::click, 6.5, std::make_shared<CancelToken>());
        answer.set_value(outcome);
        if (outcome != StrikeOutcome::hit) {
            return;
        }
        activity.begin();
        pawDown.wait();
        if (Display* own = XOpenDisplay(name.constData())) {
            test::X11Probe::click(own, target);
            XSync(own, False);
            XCloseDisplay(own);
        }
        activity.end();
    });
    // However the test ends, the session is not left waiting for the paw.
    bool released = false;
    const auto release = qScopeGuard([&] {
        if (!released) {
            down.set_value();
        }
    });
    const auto stage = [&]() -> std::optional<StrikeStage> {
        const StrikeRun* run = overlay->strikes().running();
        return run ? std::optional(run->machine.stage) : std::nullopt;
    };
    std::optional<double> answeredAt;
    std::optional<StrikeStage> last;
    std::string stages;
    ASSERT_TRUE(runFrames([&] {
        if (const auto seen = stage(); seen && seen != last) {
            last = seen;
            stages += rawValue(*seen).toStdString() + " ";
        }
        if (!answeredAt && stage() == StrikeStage::acting
            && answered.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) {
            answeredAt = now;
        }
        return stage() == StrikeStage::holding;
    })) << "stages " << stages << "answered "
        << (answered.valid() && answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready
                   ? static_cast<int>(answered.get())
                   : -1);
    ASSERT_TRUE(answeredAt) << "answered while the paw act played";
    EXPECT_EQ(answered.get(), StrikeOutcome::hit);
    const std::map<StrikeStage, double> entered = overlay->strikes().running()->machine.entered;
    EXPECT_LE(entered.at(StrikeStage::posing), entered.at(StrikeStage::acting));
    EXPECT_LE(entered.at(StrikeStage::acting), *answeredAt);
    EXPECT_NEAR(entered.at(StrikeStage::holding) - *answeredAt, 0.2, 0.05) << "the lead before the paw lands";
    EXPECT_TRUE(playing().startsWith(q("act-stand-hit-")));

    // Beside the button, facing it, the paw on it.
    const Vec2 feet = overlay->displayFeet();
    const double ahead = target.x() - feet.x;
    EXPECT_EQ(overlay->engine().snapshot().facing, ahead > 0 ? Facing::right : Facing::left);
    EXPECT_GT(std::abs(ahead), 20);
    EXPECT_LT(std::abs(ahead), 200);
    down.set_value();
    released = true;
    ASSERT_TRUE(processEventsUntil([&] { return button.presses == 1; }, 5000));
    EXPECT_EQ(stage(), StrikeStage::holding) << "the click landed while the paw was down";
    const Sight paw = look("strike", QRect(target - QPoint(80, 80), QSize(160, 160)));
    int covered = 0;
    for (int y = 65; y < 95; ++y) {
        for (int x = 65; x < 95; ++x) {
            const QColor c = paw.image.pixelColor(x, y);
            covered += std::abs(c.red() - 70) + std::abs(c.green() - 130) + std::abs(c.blue() - 230) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 40) << "the paw over the middle of the button";

    ASSERT_TRUE(runFrames([&] { return !stage(); }));
    session.get();
    EXPECT_EQ(desktop->presses, 1) << "nothing passed to the window below";
}

} // namespace
} // namespace nemi

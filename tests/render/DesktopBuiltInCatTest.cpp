#include "overlay/HitTesting.h"
#include "overlay/OverlayManager.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PresenceController.h"

#include "render/ClipCatRenderer.h"
#include "tools/ComputerActivity.h"

#include "support/overlay/ClickTarget.h"
#include "support/overlay/DesktopTest.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/render/ClipOverlayEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <future>

namespace nemi {
namespace {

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

    // The screen round the cat's feet (feetAt() in the grab) once the frame
    // shown has reached it: two grabs in a row agree. Kept as a picture when
    // NEMI_TEST_SHOTS names a folder.
    Sight look(const char* name)
    {
        const QRect around = aroundTheFeet();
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
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, 60000));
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
}

// While the agent works on a task started here Nemi leaves the desktop, and
// comes home when the task ends; while computer use sends its input, clicks
// on the cat reach the window beneath.
TEST_F(DesktopBuiltInCatTest, NemiLeavesWhileTheAgentWorksComesHomeAfterAndLetsComputerUseClickThrough)
{
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, 60000));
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
}

} // namespace
} // namespace nemi

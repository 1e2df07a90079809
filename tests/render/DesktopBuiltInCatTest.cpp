#include "core/overlay/IconDestination.h"
#include "core/pet/PetPhase.h"
#include "overlay/FileFlights.h"
#include "overlay/HitTesting.h"
#include "overlay/OverlayManager.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PresenceController.h"
#include "overlay/StrikeDirector.h"

#include "render/ClipCatRenderer.h"
#include "platform/CancelToken.h"
#include "tools/ComputerActivity.h"
#include "tools/PetActions.h"

#include "support/TestText.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/DesktopTest.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/platform/ManualTimers.h"
#include "support/render/ClipOverlayEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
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

using nemi::test::q;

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
        ASSERT_NO_FATAL_FAILURE(test::DesktopTest::SetUp());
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
            if (ownTime) {
                const auto due = std::chrono::milliseconds(std::llround(now * 1000));
                timers.advance(due - timersAt);
                timersAt = due;
            }
            overlay->tick(now, dt);
            QCoreApplication::processEvents();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    QString playing() const { return cat() && cat()->playback().playing() ? cat()->playback().playing()->clip.name : QString(); }

    // The screen round the cat's feet (feetAt() in the grab), or the area,
    // once the frame shown has reached it: two grabs in a row agree. Kept as
    // a picture when NEMI_TEST_SHOTS names a folder.
    Sight look(const char* name) { return look(name, aroundTheFeet()); }
    Sight look(const char* name, const QRect& around)
    {
        return Sight(still(name, around, [](const QImage& grabbed) { return Sight(grabbed).fur > 0; }));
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

    // The overlay made again on the test's own time: its clock and timers
    // run with the frames, as the frame clock's and the timers' do in the program.
    void keepOwnTime()
    {
        overlay.reset();
        ownTime = true;
        auto environment = clips.environment();
        environment.runsClock = false;
        environment.computerActivity = &activity;
        environment.eventClock = [this] { return now; };
        environment.timers = &timers;
        overlay = std::make_unique<OverlayManager>(std::move(environment), clips.settings);
    }

    // The area once the screen has caught up with the frames: two grabs in a
    // row agree (and show what `shows` asks for). Kept as a picture when
    // NEMI_TEST_SHOTS names a folder.
    QImage still(const char* name, const QRect& area, const std::function<bool(const QImage&)>& shows = {})
    {
        QImage last;
        QImage grabbed;
        EXPECT_TRUE(processEventsUntil(
            [&] {
                last = std::exchange(grabbed, test::grabScreen(display(), area));
                return !grabbed.isNull() && grabbed == last && (!shows || shows(grabbed));
            },
            5000))
            << name;
        if (const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS"); !folder.isEmpty()) {
            grabbed.save(QDir(folder).filePath(q(name) + q(".png")));
        }
        return grabbed;
    }

    test::ClipOverlayEnvironment clips;
    ComputerActivity activity;
    ManualTimers timers;
    bool ownTime = false;
    std::chrono::milliseconds timersAt{0};
    test::ClickTarget* desktop = nullptr;
    std::unique_ptr<OverlayManager> overlay;
    double now = 0;
};

TEST_F(DesktopBuiltInCatTest, NemiSitsStandsGathersFliesLandsAndWalksOnTheDesktop)
{
    ASSERT_NE(cat(), nullptr) << "the built-in cat is drawn by the clip renderer";
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, decodeWaitMs));
    EXPECT_TRUE(cat()->supply().failed().empty());

    // Paused, the engine keeps the cat where it is while it is asked for poses.
    overlay->setPaused(true);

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
        overlay->requestAnimation(pose.animation, 1e12);
        overlay->present();
        // Once the cross-fade is over; the landing plays through, so it is looked at halfway.
        ASSERT_TRUE(runFrames([&] {
            return playing() == q(pose.clip) && !cat()->stack().fade.hasContents()
                && (pose.animation != AnimationName::jumpLand || cat()->playback().frameIndex() >= 6);
        }));
        ASSERT_EQ(feetOnScreen(), home) << "the cat stays where it is";
        const Sight sight = look(pose.shot);
        EXPECT_GT(sight.fur, 1500);
        EXPECT_GT(sight.differsFrom(sitting), 0.05);
        EXPECT_LE(sight.furBox.bottom(), feet.y());
    }

    // Walking: the engine carries the cat along the bottom of the screen and
    // the walk clip follows.
    overlay->requestAnimation(std::nullopt, overlay->requestedUntil());
    overlay->setPaused(false);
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
        lastWalkFrame = cat()->playback().frameIndex();
        if (const auto& gait = cat()->clipGait().phase()) {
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
    ASSERT_TRUE(runFrames([&] { return cat()->body().pose().scaleY < 0.85; }, 300));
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
    ASSERT_TRUE(runFrames([&] { return std::abs(cat()->body().pose().scaleY - 1) < 0.01; }, 120));
    runFrames([] { return false; }, 30);
    EXPECT_GT(dust(landed), dust(look("settled")) + 40);
}

// While the agent works on a task started here Nemi leaves the desktop, and
// comes home when the task ends; while computer use sends its input, clicks
// on the cat reach the window beneath.
TEST_F(DesktopBuiltInCatTest, NemiLeavesWhileTheAgentWorksComesHomeAfterAndLetsComputerUseClickThrough)
{
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, decodeWaitMs));
    overlay->setPaused(true);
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
    ASSERT_TRUE(runFrames([&] {
        return !overlay->windows()[0]->ignoresMouseEvents()
            && test::X11Probe::takesInputAt(display(), overlay->windows()[0]->winId(), onCat);
    }, 60));
    int taps = 0;
    overlay->setOnTap([&taps] { ++taps; });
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
            return cat()->supply().cache().contains(q(StrikeDirector::midAct)) && cat()->supply().cache().contains(q(StrikeDirector::lowAct));
        },
        decodeWaitMs));
    overlay->setPaused(false);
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

// A file's icon as a file manager shows it on the desktop: a violet page
// with a folded corner and soft edges.
QImage fileIcon()
{
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(40, 4);
    page.lineTo(54, 18);
    page.lineTo(54, 60);
    page.lineTo(10, 60);
    page.closeSubpath();
    painter.fillPath(page, QColor(150, 60, 220));
    QPainterPath fold;
    fold.moveTo(40, 4);
    fold.lineTo(40, 18);
    fold.lineTo(54, 18);
    fold.closeSubpath();
    painter.fillPath(fold, QColor(230, 210, 250));
    return icon;
}

// The icon's violet in a grab of the screen, however it is turned or scaled.
struct IconPixels {
    int count = 0;
    QRect box;

    static bool isIcon(QColor c) { return c.red() > 110 && c.red() < 190 && c.green() < 100 && c.blue() > 180; }

    explicit IconPixels(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (isIcon(image.pixelColor(x, y))) {
                    ++count;
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
    }
};

// The desktop's own drawing of a file's icon.
class DesktopIcon final : public QWidget {
public:
    DesktopIcon(const QRect& geometry, QImage picture)
        : picture_(std::move(picture))
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(rect(), picture_);
    }

private:
    QImage picture_;
};

// A file tool has the cat bat a file's icon on the desktop beside a window:
// at the paw's contact the icon leaves the desktop for the overlay, rattles
// there and, the file gone, flies off the bottom of the screen, leaving the
// desktop as it was; clicks on the flying icon reach the window beneath.
TEST_F(DesktopBuiltInCatTest, NemiBatsAFileIconOffTheScreenAndItsFlightLetsClicksThrough)
{
    keepOwnTime();
    ASSERT_TRUE(processEventsUntil([&] { return cat()->loadState() == ClipCatRenderer::LoadState::ready; }, decodeWaitMs));
    ASSERT_TRUE(runFrames([&] { return overlay->presence().presence().alpha >= 1; }));

    // A dark window, and the file's icon on the desktop to its left.
    test::ClickTarget window(QRect(1160, 500, 440, 340));
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(40, 42, 54));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    window.show();
    const QRect iconRect(1000, 560, 64, 64);
    const QImage picture = fileIcon();
    DesktopIcon icon(iconRect, picture);
    icon.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed() && icon.windowHandle()->isExposed(); }));
    overlay->windows()[0]->raise();
    // The file tool runs in the agent's task, which began with the paw clips decoding.
    overlay->setAgent(AnimationName::thinking, false);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return cat()->supply().cache().contains(q(StrikeDirector::midAct)) && cat()->supply().cache().contains(q(StrikeDirector::lowAct));
        },
        decodeWaitMs));
    int taps = 0;
    overlay->setOnTap([&taps] { ++taps; });

    // The tool's side: at the contact the file manager drops the icon and
    // the tool lifts its picture.
    PetActions& pet = overlay->petActions();
    auto& flights = dynamic_cast<FileFlights&>(pet.flights());
    std::vector<bool> answers;
    std::optional<int> lifted;
    const int strike = pet.hit(
        QPointF(iconRect.center()),
        [&](bool struck) {
            answers.push_back(struck);
            if (struck) {
                icon.hide();
                lifted = pet.liftIcon(q("/home/nemi/Desktop/notes.txt"), picture, QRectF(iconRect));
            }
        },
        [&] { answers.push_back(false); });
    ASSERT_TRUE(runFrames([&] { return !answers.empty(); }, 900));
    ASSERT_EQ(answers, std::vector<bool>{true}) << "the paw struck";
    ASSERT_TRUE(lifted);
    ASSERT_TRUE(pet.battedScene());
    EXPECT_EQ(pet.battedScene()->strike, strike);
    EXPECT_TRUE(playing().startsWith(q("act-stand-hit-")));

    // Lifted where it lay, grown a little and rattling, drawn beneath the cat.
    runFrames([] { return false; }, 12);
    const QRect around = iconRect.adjusted(-40, -40, 40, 40);
    const IconPixels rattling(still("icon-lifted", around));
    EXPECT_GT(rattling.count, 1200);
    EXPECT_LE(std::abs(rattling.box.center().x() - (iconRect.center().x() - around.x())), 8);

    // The file is gone: the icon flies away, here off the bottom edge.
    flights.launch(*lifted, IconDestination::away());
    const auto path = flights.path(*lifted);
    ASSERT_TRUE(path);
    const double launchedAt = now;
    const QRect column(iconRect.center().x() - 200, 0, 400, 1080);
    const OverlayView& view = overlay->windows()[0]->overlayView();
    const auto flying = [&] {
        const std::vector<IconSprite> sprites = flights.sprites(&view, now);
        return sprites.empty() ? QPoint() : QPoint(qRound(sprites.front().frame.midX()), qRound(1080 - sprites.front().frame.midY()));
    };

    // Once clear of the cat, a click on it reaches the window beneath.
    const auto clear = [&] {
        return !test::DesktopTest::onScreen(overlay->catFrame(), 10).contains(flying());
    };
    ASSERT_TRUE(runFrames([&] { return now - launchedAt >= path->duration * 0.3 && clear(); }, 120));
    ASSERT_LT(now - launchedAt, path->duration * 0.7) << "still in full view";
    const QImage halfway = still("icon-flying", column);
    const QPoint on = flying();
    const QRect cat = test::DesktopTest::onScreen(overlay->catFrame(), 0);
    EXPECT_TRUE(IconPixels::isIcon(halfway.pixelColor(on - column.topLeft()))) << "the icon is drawn where it flies";
    const QRect spriteBox = QRect(on - QPoint(40, 40), QSize(80, 80)).intersected(column);
    int fringe = 0;
    for (int y = spriteBox.top(); y <= spriteBox.bottom(); ++y) {
        for (int x = spriteBox.left(); x <= spriteBox.right(); ++x) {
            const QColor c = halfway.pixelColor(QPoint(x, y) - column.topLeft());
            fringe += !cat.contains(QPoint(x, y)) && std::max({c.red(), c.green(), c.blue()}) < 90 ? 1 : 0;
        }
    }
    EXPECT_EQ(fringe, 0) << "no dark fringe round the icon on a desktop that does not blend";
    test::ClickTarget& beneath = window.geometry().contains(on) ? window : *desktop;
    const int before = beneath.presses;
    // The pointer comes over the icon first, as a person's does.
    test::X11Probe::movePointer(display(), on);
    ASSERT_TRUE(processEventsUntil([&] { return overlay->windows()[0]->ignoresMouseEvents(); }, 2000));
    test::X11Probe::click(display(), on);
    EXPECT_TRUE(processEventsUntil([&] { return beneath.presses == before + 1; }, 2000));
    EXPECT_EQ(taps, 0);

    // It reaches the bottom edge on its way out, then is gone, and the desktop shows where it lay.
    int lowest = 0;
    ASSERT_TRUE(runFrames(
        [&] {
            const IconPixels seen(test::grabScreen(display(), column));
            if (seen.count > 0) {
                lowest = std::max(lowest, seen.box.bottom());
            }
            return !flights.has(*lifted);
        },
        120));
    EXPECT_GE(lowest, 1000) << "the icon went down to the bottom edge";
    runFrames([] { return false; }, 2);
    EXPECT_EQ(IconPixels(still("icon-gone", QRect(0, 0, 1920, 1080))).count, 0);
    EXPECT_EQ(test::rootPixel(display(), iconRect.center()), QColor(Qt::white));
    EXPECT_TRUE(view.spriteBounds().isEmpty());
    EXPECT_FALSE(flights.moving()) << "no frames are wanted for the icons any more";
    pet.markWorkDone(strike);
    ASSERT_TRUE(runFrames([&] { return !pet.battedScene(); }, 2));

    // Where a compositor blends the overlay, the icon keeps its soft edges and fades.
    ASSERT_TRUE(startCompositor());
    const std::optional<int> again = pet.liftIcon(q("/home/nemi/Desktop/notes.txt"), picture, QRectF(iconRect));
    ASSERT_TRUE(again);
    runFrames([] { return false; }, 12);
    flights.launch(*again, IconDestination::away());
    const double againAt = now;
    ASSERT_TRUE(runFrames([&] { return now - againAt >= path->duration * 0.45; }, 120));
    EXPECT_GT(IconPixels(still("icon-flying-blended", column)).count, 1000);
    ASSERT_TRUE(runFrames([&] { return !flights.has(*again); }, 120));
}

} // namespace
} // namespace nemi

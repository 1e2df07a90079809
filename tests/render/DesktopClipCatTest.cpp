#include "overlay/OverlayManager.h"

#include "support/overlay/ClickTarget.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Session.h"
#include "support/render/ClipOverlayEnvironment.h"
#include "support/render/TestClipPack.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class DesktopClipCatTest : public test::X11Test {
protected:
    void SetUp() override
    {
        // Each test runs in a process of its own under CTest; run together
        // with the offscreen tests, the display is already taken.
        if (QGuiApplication::instance() && QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a process of its own (run it through ctest)";
        }
        test::X11Test::SetUp();
    }

    bool near(QPoint at, QColor colour) const
    {
        const QColor c = test::rootPixel(display(), at);
        return std::abs(c.red() - colour.red()) <= 3 && std::abs(c.green() - colour.green()) <= 3
            && std::abs(c.blue() - colour.blue()) <= 3;
    }
};

// The program's overlay with the clip renderer, "NEMI_PET_CLIPS" naming the
// test pack, on the private 1920 x 1080 screen over a white window.
TEST_F(DesktopClipCatTest, DrawsTheClipCatOnItsFeetAndKeepsThemThereThroughAHandOff)
{
    test::TestClipPack pack;
    ASSERT_TRUE(pack.ok());
    qputenv("NEMI_PET_CLIPS", pack.folder().toUtf8());

    QScreen* screen = QGuiApplication::primaryScreen();
    test::ClickTarget below(screen->geometry());
    below.paintWhite();
    below.show();
    ASSERT_TRUE(processEventsUntil([&] { return below.windowHandle()->isExposed(); }));

    test::ClipOverlayEnvironment clips;
    OverlayManager overlay(clips.environment(), clips.settings);
    ASSERT_FALSE(overlay.showsPlaceholder());

    // The feet stand at the middle of the screen's bottom edge (x 960, y 1080
    // down from the top). The sitting box is 32 pixels tall, drawn 132
    // points tall: 4.125 points per pixel; its lowest points are blended
    // with the shadow, so the feet are looked at a few points up.
    const QColor sit = test::TestClipPack::sitColour();
    const QColor stand = test::TestClipPack::standColour();
    ASSERT_TRUE(processEventsUntil([&] { return near(QPoint(960, 1074), sit); }, 15000))
        << "the sitting clip is drawn at the feet; found " << test::rootPixel(display(), QPoint(960, 1074)).name().toStdString();
    EXPECT_TRUE(near(QPoint(960, 1080 - 125), sit));
    EXPECT_TRUE(near(QPoint(960, 1080 - 150), Qt::white)) << "above the sitting cat";
    EXPECT_TRUE(near(QPoint(1100, 1070), Qt::white)) << "beside the cat";

    // Asked to work, the cat stands up: the transition, then the standing
    // loop, drawn on the same floor and twice as tall.
    overlay.debugAnimation = AnimationName::working;
    overlay.debugUntil = 1e12;
    overlay.present();
    ASSERT_TRUE(processEventsUntil([&] { return near(QPoint(960, 1080 - 190), stand); }, 15000))
        << "the standing clip is drawn";
    EXPECT_TRUE(near(QPoint(960, 1074), stand)) << "the feet stay on the same pixel row";
    EXPECT_TRUE(near(QPoint(960, 1080 - 210), Qt::white)) << "above the standing cat";
    qunsetenv("NEMI_PET_CLIPS");
}

std::vector<QString> logged;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged.push_back(message);
}

TEST_F(DesktopClipCatTest, ARestingLoopThatCannotBeDecodedGivesThePlaceholderWithBothLogLines)
{
    QTemporaryDir pack;
    QFile movie(pack.filePath(QStringLiteral("idle-sit.mov")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("not a movie");
    movie.close();
    qputenv("NEMI_PET_CLIPS", pack.path().toUtf8());

    test::ClipOverlayEnvironment clips;

    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    OverlayManager overlay(clips.environment(), clips.settings);
    EXPECT_FALSE(overlay.showsPlaceholder());
    const bool fellBack = processEventsUntil([&] { return overlay.showsPlaceholder(); }, 10000);
    qInstallMessageHandler(previous);
    qunsetenv("NEMI_PET_CLIPS");
    ASSERT_TRUE(fellBack);
    EXPECT_EQ(logged, (std::vector<QString>{
                          QStringLiteral("VantelPet: the cat's clips could not be decoded; showing the placeholder box"),
                          QStringLiteral("VantelPet: no clip library found; showing the placeholder box")}));
}

} // namespace
} // namespace nemi

#include "overlay/OverlayManager.h"

#include "overlay/OverlayWindow.h"

#include "support/overlay/DesktopTest.h"
#include "support/overlay/ScreenGrab.h"
#include "support/render/ClipOverlayEnvironment.h"
#include "support/render/TestClipPack.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class DesktopClipCatTest : public test::DesktopTest {
protected:
    void SetUp() override
    {
        // Each test runs in a process of its own under CTest; run together
        // with the offscreen tests, the display is already taken.
        if (QGuiApplication::instance() && QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a process of its own (run it through ctest)";
        }
        test::DesktopTest::SetUp();
    }

    // Points the program at a pack folder, as a person trying one would.
    static void usePack(const QString& folder) { qputenv("NEMI_PET_CLIPS", folder.toUtf8()); }

    void TearDown() override { qunsetenv("NEMI_PET_CLIPS"); }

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
    usePack(pack.folder());
    showWhiteDesktop();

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
    overlay.requestAnimation(AnimationName::working, 1e12);
    overlay.present();
    ASSERT_TRUE(processEventsUntil([&] { return near(QPoint(960, 1080 - 190), stand); }, 15000))
        << "the standing clip is drawn";
    EXPECT_TRUE(near(QPoint(960, 1074), stand)) << "the feet stay on the same pixel row";
    EXPECT_TRUE(near(QPoint(960, 1080 - 210), Qt::white)) << "above the standing cat";
}

// As the placeholder's test in the overlay's suite, with the clip cat: a
// compositing manager that stops leaves the desktop showing beside the cat.
TEST_F(DesktopClipCatTest, ACompositorThatStopsOrStartsNeverLeavesTheDesktopCovered)
{
    test::TestClipPack pack;
    ASSERT_TRUE(pack.ok());
    usePack(pack.folder());
    showWhiteDesktop();
    ASSERT_TRUE(startCompositor());

    test::ClipOverlayEnvironment clips;
    OverlayManager overlay(clips.environment(), clips.settings);
    ASSERT_FALSE(overlay.showsPlaceholder());
    const QColor sit = test::TestClipPack::sitColour();
    ASSERT_TRUE(processEventsUntil([&] { return near(QPoint(960, 1074), sit); }, 15000));
    // The cat with its shadow.
    const QRect cat = onScreen(overlay.catFrame(), 30);
    const WId window = overlay.windows()[0]->winId();

    expectTheDesktopShowsOnceTheCompositorStops(window, cat);
    EXPECT_TRUE(near(QPoint(960, 1074), sit));
    expectTheWindowWholeOnceTheCompositorStarts([&] { return overlay.windows()[0]->winId(); }, cat);
    EXPECT_TRUE(near(QPoint(960, 1074), sit));
}

std::vector<QString> logged;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged.push_back(message);
}

TEST_F(DesktopClipCatTest, ARestingLoopThatCannotBeDecodedGivesThePlaceholderWithBothLogLinesAndTheReason)
{
    QTemporaryDir pack;
    QFile movie(pack.filePath(QStringLiteral("idle-sit.mov")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("not a movie");
    movie.close();
    usePack(pack.path());

    test::ClipOverlayEnvironment clips;

    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    OverlayManager overlay(clips.environment(), clips.settings);
    EXPECT_FALSE(overlay.showsPlaceholder());
    const bool fellBack = processEventsUntil([&] { return overlay.showsPlaceholder(); }, 10000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(fellBack);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], QStringLiteral("VantelPet: the cat's clips could not be decoded; showing the placeholder box"));
    EXPECT_EQ(logged[1], QStringLiteral("VantelPet: no clip library found; showing the placeholder box"));
    EXPECT_EQ(logged[2], movie.fileName() + QStringLiteral(": The clip can't be opened."))
        << "the pack folder, the file and the reason: " << logged[2].toStdString();
}

} // namespace
} // namespace nemi

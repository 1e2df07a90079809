#include "overlay/ScreenChanges.h"

#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class ScreenChangesTest : public test::X11Test { };

TEST_F(ScreenChangesTest, ABurstOfChangesTellsOnceFromTheEventLoopAndTheNextBurstAgain)
{
    int told = 0;
    ScreenChanges changes([&told] { ++told; });
    changes.watchScreens();
    changes.watchScreens();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);

    // As a monitor plugged in moves the others: every signal of the burst at once.
    Q_EMIT screen->geometryChanged(screen->geometry());
    Q_EMIT screen->availableGeometryChanged(screen->availableGeometry());
    Q_EMIT qGuiApp->primaryScreenChanged(screen);
    EXPECT_EQ(told, 0) << "not while the burst's signals run";
    ASSERT_TRUE(processEventsUntil([&told] { return told > 0; }));
    // The wait is the check: a second telling would come within it.
    EXPECT_FALSE(processEventsUntil([&told] { return told > 1; }, 50));
    EXPECT_EQ(told, 1);

    changes.note();
    ASSERT_TRUE(processEventsUntil([&told] { return told > 1; }));
    EXPECT_FALSE(processEventsUntil([&told] { return told > 2; }, 50));
    EXPECT_EQ(told, 2);
}

} // namespace
} // namespace nemi

#include "overlay/linux/X11PointerMotion.h"

#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

class X11PointerMotionTest : public test::X11Test {};

TEST_F(X11PointerMotionTest, ReportsMovesAnywhereOnTheDesktopIncludingDrags)
{
    auto motion = X11PointerMotion::open();
    ASSERT_NE(motion, nullptr);
    int calls = 0;
    motion->setOnMotion([&] { ++calls; });

    X11Probe::movePointer(display(), QPoint(10, 10));
    X11Probe::movePointer(display(), QPoint(300, 200));
    ASSERT_TRUE(processEventsUntil([&] { return calls > 0; }));

    const int beforeDrag = calls;
    X11Probe::press(display(), QPoint(300, 200));
    X11Probe::movePointer(display(), QPoint(600, 400));
    X11Probe::release(display(), QPoint(600, 400));
    EXPECT_TRUE(processEventsUntil([&] { return calls > beforeDrag; }));
}

} // namespace
} // namespace nemi

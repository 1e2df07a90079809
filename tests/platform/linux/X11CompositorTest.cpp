#include "platform/linux/X11Compositor.h"

#include "support/overlay/CompositingManager.h"
#include "support/overlay/X11Session.h"

#include <QSignalSpy>

#include <X11/Xlib.h>

namespace nemi {
namespace {

class X11CompositorTest : public test::X11Test {};

// Owning the compositing selection is how a compositing manager announces
// itself; a second connection plays one here, and then a real one runs.
TEST_F(X11CompositorTest, NoticesACompositorStartingAndStoppingWithoutBeingAsked)
{
    auto compositor = X11Compositor::open();
    ASSERT_NE(compositor, nullptr);
    EXPECT_FALSE(compositor->isRunning());
    QSignalSpy changes(compositor.get(), &Compositor::runningChanged);

    Display* other = XOpenDisplay(session().displayName().toLocal8Bit().constData());
    ASSERT_NE(other, nullptr);
    const Window owner = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(other, "_NET_WM_CM_S0", False);
    XSetSelectionOwner(other, selection, owner, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(processEventsUntil([&] { return compositor->isRunning(); }));
    EXPECT_EQ(changes.size(), 1);

    XSetSelectionOwner(other, selection, None, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(processEventsUntil([&] { return !compositor->isRunning(); })) << "given up";
    XSetSelectionOwner(other, selection, owner, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(processEventsUntil([&] { return compositor->isRunning(); }));
    XCloseDisplay(other);
    ASSERT_TRUE(processEventsUntil([&] { return !compositor->isRunning(); })) << "its client gone";

    auto real = test::CompositingManager::start(display());
    ASSERT_TRUE(real.has_value()) << real.error().message.toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return compositor->isRunning(); }));
    (*real)->stop();
    ASSERT_TRUE(processEventsUntil([&] { return !compositor->isRunning(); }));
    EXPECT_EQ(changes.size(), 6);
    EXPECT_EQ(changes.back().front().toBool(), false);

    const auto started = X11Compositor::open();
    EXPECT_FALSE(started->isRunning()) << "nothing owns the selection now";
}

} // namespace
} // namespace nemi

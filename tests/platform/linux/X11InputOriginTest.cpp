#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11SyntheticEvents.h"

#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeSyntheticEvents.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <optional>

namespace nemi {
namespace {

using Source = InputOrigin::Source;

TEST(X11InputOriginRule, OnlyAKnownDeviceThatIsNoneOfXTestsWhileNothingOfOursIsInFlightIsAPerson)
{
    const SyntheticEvents::Devices xtest{.pointer = 4, .keyboard = 5};
    const std::optional<std::pair<int, int>> none;
    const struct {
        const char* name;
        std::optional<std::pair<int, int>> deviceAndSource;
        std::optional<SyntheticEvents::Devices> synthetic;
        bool markerUp;
        Source source;
    } cases[] = {
        {"a mouse", std::pair(2, 8), xtest, false, Source::person},
        {"XTest's pointer", std::pair(2, 4), xtest, false, Source::ours},
        {"XTest's keyboard as the device", std::pair(5, 5), xtest, false, Source::ours},
        {"a mouse while ours is in flight", std::pair(2, 8), xtest, true, Source::ours},
        {"no event found", none, xtest, false, Source::unknown},
        {"no event found while ours is in flight", none, xtest, true, Source::ours},
        {"a device without a source", std::pair(2, 0), xtest, false, Source::unknown},
        {"XTest's devices unknown", std::pair(2, 8), std::nullopt, false, Source::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11InputOrigin::judge(c.deviceAndSource, c.synthetic, c.markerUp), c.source) << c.name;
    }
}

// Records the origin of each press and key that reaches it, as it arrives.
class OriginProbe final : public QWidget {
public:
    explicit OriginProbe(InputOrigin& origin)
        : origin_(origin)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    std::optional<Source> mouse;
    std::optional<Source> key;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override { mouse = origin_.ofMouse(*event); }
    void keyReleaseEvent(QKeyEvent* event) override { key = origin_.ofKey(*event); }

private:
    InputOrigin& origin_;
};

class X11InputOriginTest : public test::X11Test {};

TEST_F(X11InputOriginTest, ReadsTheDeviceBehindEachClickAndKey)
{
    const auto xtest = X11SyntheticEvents::open(session().displayName().toUtf8());
    ASSERT_NE(xtest, nullptr);
    ASSERT_TRUE(xtest->devices().has_value());
    test::FakeSyntheticEvents marker;
    const auto origin = X11InputOrigin::openForQt(marker);
    ASSERT_NE(origin, nullptr);
    OriginProbe probe(*origin);
    probe.setGeometry(100, 100, 200, 200);
    probe.show();
    ASSERT_TRUE(processEventsUntil([&] { return probe.windowHandle() && probe.windowHandle()->isExposed(); }));
    probe.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return probe.hasFocus(); }));
    origin->watchKeys(true);

    const struct {
        const char* name;
        std::optional<SyntheticEvents::Devices> named;
        bool markerUp;
        Source source;
    } cases[] = {
        {"named as XTest's", xtest->devices(), false, Source::ours},
        {"named as another's", SyntheticEvents::Devices{.pointer = 90, .keyboard = 91}, false, Source::person},
        {"while in flight", SyntheticEvents::Devices{.pointer = 90, .keyboard = 91}, true, Source::ours},
        {"with XTest's devices unknown", std::nullopt, false, Source::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        marker.named = c.named;
        marker.sending = c.markerUp;
        probe.mouse.reset();
        probe.key.reset();
        test::X11Probe::click(session().display(), QPoint(200, 200));
        ASSERT_TRUE(processEventsUntil([&] { return probe.mouse.has_value(); }));
        EXPECT_EQ(*probe.mouse, c.source);
        ASSERT_TRUE(xtest->key('a', true));
        ASSERT_TRUE(xtest->key('a', false));
        ASSERT_TRUE(processEventsUntil([&] { return probe.key.has_value(); }));
        EXPECT_EQ(*probe.key, c.source);
    }
    // Keys are not read while nobody watches them.
    origin->watchKeys(false);
    marker.named = SyntheticEvents::Devices{.pointer = 90, .keyboard = 91};
    marker.sending = false;
    probe.key.reset();
    ASSERT_TRUE(xtest->key('a', true));
    ASSERT_TRUE(xtest->key('a', false));
    ASSERT_TRUE(processEventsUntil([&] { return probe.key.has_value(); }));
    EXPECT_EQ(*probe.key, Source::unknown);
}

} // namespace
} // namespace nemi

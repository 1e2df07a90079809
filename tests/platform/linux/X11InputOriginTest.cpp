#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11XTestWatch.h"

#include "support/overlay/OtherProgramInput.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeSyntheticEvents.h"
#include "support/platform/FakeXTestWatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace nemi {
namespace {

using Source = InputOrigin::Source;

TEST(X11InputOriginRule, OnlyAKnownDeviceWithNoXTestInItAndNoXTestRequestForItIsAPerson)
{
    using Facts = X11InputOrigin::Facts;
    const struct {
        const char* name;
        Facts facts;
        Source source;
    } cases[] = {
        {"a mouse", {.deviceAndSource = std::pair(2, 8), .watched = true}, Source::person},
        {"an XTest device", {.deviceAndSource = std::pair(2, 4), .xtestDevice = true, .watched = true}, Source::ours},
        {"XTest in the mouse's name", {.deviceAndSource = std::pair(2, 8), .faked = true, .watched = true},
            Source::ours},
        {"a mouse while ours is in flight", {.deviceAndSource = std::pair(2, 8), .watched = true, .markerUp = true},
            Source::ours},
        {"no event found", {.watched = true}, Source::unknown},
        {"no event found while ours is in flight", {.watched = true, .markerUp = true}, Source::ours},
        {"a device without a source", {.deviceAndSource = std::pair(2, 0), .watched = true}, Source::unknown},
        {"XTest unwatched", {.deviceAndSource = std::pair(2, 8)}, Source::unknown},
        {"sent by a program, with a mouse's times", {.deviceAndSource = std::pair(2, 8), .watched = true, .sent = true},
            Source::ours},
        {"sent by a program, with times of its own", {.watched = true, .sent = true}, Source::ours},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11InputOrigin::judge(c.facts), c.source) << c.name;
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

class X11InputOriginTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        const QByteArray name = session().displayName().toUtf8();
        xtest = X11SyntheticEvents::open(name);
        ASSERT_NE(xtest, nullptr);
        serversWatch = X11XTestWatch::open(name);
        ASSERT_NE(serversWatch, nullptr);
        other = std::make_unique<test::OtherProgramInput>(name);
        ASSERT_TRUE(other->isOpen());
        auto owned = std::make_unique<test::FakeXTestWatch>();
        watch = owned.get();
        origin = X11InputOrigin::openForQt(marker, std::move(owned));
        ASSERT_NE(origin, nullptr);
        probe = std::make_unique<OriginProbe>(*origin);
        probe->setGeometry(100, 100, 200, 200);
        probe->show();
        ASSERT_TRUE(processEventsUntil([&] { return probe->windowHandle() && probe->windowHandle()->isExposed(); }));
        probe->activateWindow();
        ASSERT_TRUE(processEventsUntil([&] { return probe->hasFocus(); }));
        origin->watchKeys(true);
    }

    // What the probe made of a click and of a key, each made as given.
    std::pair<std::optional<Source>, std::optional<Source>> judged(
        const std::function<void(QPoint)>& click, const std::function<void()>& key)
    {
        probe->mouse.reset();
        probe->key.reset();
        click(QPoint(200, 200));
        EXPECT_TRUE(processEventsUntil([&] { return probe->mouse.has_value(); }));
        key();
        EXPECT_TRUE(processEventsUntil([&] { return probe->key.has_value(); }));
        return {probe->mouse, probe->key};
    }

    void typeThroughXTest()
    {
        ASSERT_TRUE(xtest->key('a', true));
        ASSERT_TRUE(xtest->key('a', false));
    }

    test::FakeSyntheticEvents marker;
    std::unique_ptr<X11SyntheticEvents> xtest;
    std::unique_ptr<X11XTestWatch> serversWatch;
    std::unique_ptr<test::OtherProgramInput> other;
    test::FakeXTestWatch* watch = nullptr;
    std::unique_ptr<X11InputOrigin> origin;
    std::unique_ptr<OriginProbe> probe;
};

TEST_F(X11InputOriginTest, ReadsTheDeviceBehindEachClickAndKey)
{
    const auto ourClick = [this](QPoint at) { test::X11Probe::click(session().display(), at); };
    const auto ourKey = [this] { typeThroughXTest(); };
    const struct {
        const char* name;
        bool everyDeviceIsXTest;
        bool watching;
        bool markerUp;
        Source source;
    } cases[] = {
        {"through XTest", true, true, false, Source::ours},
        {"through a device of a person's", false, true, false, Source::person},
        {"while ours is in flight", false, true, true, Source::ours},
        {"with XTest unwatched", false, false, false, Source::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        watch->everyDeviceIsXTest = c.everyDeviceIsXTest;
        watch->watching = c.watching;
        marker.sending = c.markerUp;
        EXPECT_EQ(judged(ourClick, ourKey), std::pair(std::optional(c.source), std::optional(c.source)));
    }
    // Keys are not read while nobody watches them.
    origin->watchKeys(false);
    watch->everyDeviceIsXTest = false;
    watch->watching = true;
    marker.sending = false;
    probe->key.reset();
    typeThroughXTest();
    ASSERT_TRUE(processEventsUntil([&] { return probe->key.has_value(); }));
    EXPECT_EQ(*probe->key, Source::unknown);
}

TEST_F(X11InputOriginTest, AnotherProgramsXTestInputIsNeverAPersonsWhateverDeviceItNames)
{
    watch->server = serversWatch.get();
    const std::pair ours(std::optional(Source::ours), std::optional(Source::ours));
    EXPECT_EQ(
        judged([this](QPoint at) { test::X11Probe::click(session().display(), at); }, [this] { typeThroughXTest(); }),
        ours)
        << "through the core XTest devices";
    EXPECT_EQ(judged([this](QPoint at) { other->clickAs("Xvfb mouse", at); },
                  [this] { other->typeAs("Xvfb keyboard", {0x61}); }),
        ours)
        << "in the name of the server's mouse and keyboard";
    for (const bool dropped : {false, true}) {
        ASSERT_TRUE(other->takeAMasterOfItsOwn("Spy"));
        probe->mouse.reset();
        other->click(QPoint(200, 200));
        if (dropped) {
            other->dropItsMaster();
        }
        ASSERT_TRUE(processEventsUntil([&] { return probe->mouse.has_value(); }));
        EXPECT_EQ(*probe->mouse, Source::ours)
            << "through the XTest pointer of a master of its own" << (dropped ? ", gone before it was judged" : "");
        other->dropItsMaster();
    }
}

} // namespace
} // namespace nemi

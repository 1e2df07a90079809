#include "system/DesktopScreenSource.h"

#include "support/platform/FakeDesktopInspection.h"
#include "support/platform/FakeScreenGrabber.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::FakeDesktopInspection;
using test::FakeScreenGrabber;

constexpr std::int64_t mainDisplay = 1;
constexpr std::int64_t sideDisplay = 2;
constexpr std::int32_t vault = 77; // a password manager's process
constexpr std::int32_t browser = 88;

WindowDescription window(std::int64_t number, std::int32_t pid, GlobalRect bounds, const char* appID)
{
    WindowDescription w;
    w.number = number;
    w.pid = pid;
    w.bounds = bounds;
    w.appID = QString::fromLatin1(appID);
    return w;
}

class DesktopScreenSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop->displayList = {{mainDisplay, 200, 100, 1, 0, 0, true}, {sideDisplay, 100, 100, 1, 200, 0, false}};
        desktop->windowList = {window(5, browser, {0, 0, 50, 50}, "org.mozilla.firefox"),
            window(6, vault, {20, 20, 100, 60}, "vault")};
    }

    DesktopScreenSource source()
    {
        return DesktopScreenSource(
            desktop, grabber,
            [this](const std::optional<QString>& id) {
                ++asked;
                return id == QStringLiteral("vault");
            },
            5.0, [this] { return now; });
    }

    static bool isFill(const QImage& image, int x, int y)
    {
        return image.pixelColor(x, y) == DesktopScreenSource::fill();
    }

    std::shared_ptr<FakeDesktopInspection> desktop = std::make_shared<FakeDesktopInspection>();
    std::shared_ptr<FakeScreenGrabber> grabber = std::make_shared<FakeScreenGrabber>();
    int asked = 0;
    double now = 100;
};

TEST_F(DesktopScreenSourceTest, KeepsTheSetOfWindowsLeftOutForThreeSecondsPerDisplay)
{
    DesktopScreenSource screen = source();
    const auto filters = [&](std::int64_t display, bool fresh) {
        const int before = asked;
        EXPECT_TRUE(screen.capture({display, 10, 10, std::nullopt, fresh}));
        return asked > before ? 1 : 0;
    };
    EXPECT_EQ(filters(mainDisplay, false), 1) << "the first request finds it";
    now += 2.9;
    EXPECT_EQ(filters(mainDisplay, false), 0) << "within 3 s it is kept";
    EXPECT_EQ(filters(mainDisplay, true), 1) << "a fresh request finds it anew";
    EXPECT_EQ(filters(sideDisplay, false), 1) << "another display";
    EXPECT_EQ(filters(mainDisplay, false), 1) << "the side display's replaced the main one's";
    now += 3.0;
    EXPECT_EQ(filters(mainDisplay, false), 1) << "3 s later";

    // A display that went away is gone for a kept filter too.
    desktop->displayList.pop_back();
    const auto gone = screen.capture({sideDisplay, 10, 10, std::nullopt, true});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), CaptureFailure::of(CaptureFailure::Kind::noDisplay));
    ASSERT_TRUE(screen.capture({mainDisplay, 10, 10, std::nullopt, false}));
    desktop->displayList.front().display = 9;
    const auto moved = screen.capture({mainDisplay, 10, 10, std::nullopt, false});
    ASSERT_FALSE(moved) << "kept, but no longer connected";
    EXPECT_EQ(moved.error().kind, CaptureFailure::Kind::noDisplay);
}

TEST_F(DesktopScreenSourceTest, FillsTheVisiblePartsOfWindowsLeftOutWhereTheyAreNow)
{
    // Ours: a full-screen overlay that draws only the cat, and a small window.
    desktop->windowList.insert(desktop->windowList.begin(),
        {window(1, FakeDesktopInspection::ownProcess, {0, 0, 200, 100}, "com.nemi.store"),
            window(2, FakeDesktopInspection::ownProcess, {150, 80, 20, 20}, "com.nemi.store")});
    grabber->shapes.insert(1, QRegion(180, 10, 10, 10));
    grabber->shapes.insert(2, QRegion(150, 80, 20, 20));
    DesktopScreenSource screen = source();

    auto image = screen.capture({mainDisplay, 200, 100, std::nullopt, true});
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(200, 100));
    EXPECT_TRUE(isFill(*image, 185, 15)) << "the cat's drawn part";
    EXPECT_FALSE(isFill(*image, 100, 5)) << "the overlay away from the cat shows the desktop";
    EXPECT_TRUE(isFill(*image, 160, 90)) << "our small window";
    EXPECT_TRUE(isFill(*image, 100, 70)) << "the password manager";
    EXPECT_FALSE(isFill(*image, 30, 30)) << "the browser in front of it";
    EXPECT_FALSE(isFill(*image, 130, 5)) << "the bare desktop";
    // What our own windows cover, for the loop check to leave out.
    EXPECT_EQ(screen.ownWindows(mainDisplay), QRegion(180, 10, 10, 10) + QRegion(150, 80, 20, 20));
    EXPECT_EQ(screen.ownWindows(sideDisplay), QRegion()) << "none on the other display";

    // Moved within the 3 s: covered where it is now, not where it was.
    desktop->windowList.back().bounds = GlobalRect{100, 0, 60, 30};
    image = screen.capture({mainDisplay, 200, 100, std::nullopt, false});
    ASSERT_TRUE(image);
    EXPECT_TRUE(isFill(*image, 130, 5));
    EXPECT_FALSE(isFill(*image, 100, 70));

    // A new window of an app left out is covered before the set is found anew.
    desktop->windowList.push_back(window(7, vault, {0, 60, 20, 20}, "vault"));
    image = screen.capture({mainDisplay, 200, 100, std::nullopt, false});
    ASSERT_TRUE(image);
    EXPECT_TRUE(isFill(*image, 10, 70));

    // Under a compositor the overlay reports the cat's region itself.
    screen.setDrawnRegion([](std::int64_t w) { return w == 1 ? std::optional(QRegion(10, 10, 5, 5)) : std::nullopt; });
    image = screen.capture({mainDisplay, 200, 100, std::nullopt, false});
    ASSERT_TRUE(image);
    EXPECT_TRUE(isFill(*image, 12, 12));
    EXPECT_FALSE(isFill(*image, 185, 15));
    EXPECT_EQ(screen.ownWindows(mainDisplay), QRegion(10, 10, 5, 5) + QRegion(150, 80, 20, 20));
}

TEST_F(DesktopScreenSourceTest, GrabsTheCropOfTheDisplayThenScalesAndPassesFailuresOn)
{
    DesktopScreenSource screen = source();
    const auto crop = screen.capture({sideDisplay, 64, 40, GlobalRect{10, 20, 30, 40}, true});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->size(), QSize(64, 40)) << "the source rectangle grabbed, then scaled";
    EXPECT_EQ(grabber->grabs.back(), QRect(210, 20, 30, 40)) << "relative to the display's corner";

    const CaptureFailure timedOut = CaptureFailure::of(CaptureFailure::Kind::timedOut);
    grabber->unreachable = timedOut;
    const int before = asked;
    auto failed = screen.capture({mainDisplay, 10, 10, std::nullopt, true});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), timedOut);
    EXPECT_EQ(asked, before) << "nothing is read of a server that does not answer";

    grabber->unreachable.reset();
    grabber->grabFailure = CaptureFailure::of(CaptureFailure::Kind::permission);
    failed = screen.capture({mainDisplay, 10, 10, std::nullopt, true});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, CaptureFailure::Kind::permission);

    grabber->grabFailure.reset();
    failed = screen.capture({mainDisplay, 10, 10, GlobalRect{500, 0, 10, 10}, true});
    ASSERT_FALSE(failed) << "a crop off the display";
    EXPECT_EQ(failed.error().kind, CaptureFailure::Kind::failed);
}

TEST(DesktopScreenSourceRules, LeavesOutTheBlockedKindsOfApps)
{
    struct Case {
        const char* id;
        bool excluded;
    };
    const Case cases[] = {{"com.apple.terminal", true}, {"com.bitwarden.desktop", true}, {"org.mozilla.firefox", false},
        {"com.apple.Notes", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopScreenSource::excludedByRules(QString::fromLatin1(c.id)), c.excluded) << c.id;
    }
    EXPECT_FALSE(DesktopScreenSource::excludedByRules(std::nullopt));
}

} // namespace
} // namespace nemi

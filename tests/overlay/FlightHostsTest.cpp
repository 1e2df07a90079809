#include "overlay/FlightHosts.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(FlightHostsTest, AWindowTakesTheScreenWhoseOriginLiesWithinAPointOfItsOwn)
{
    const ScreenDesc left{7, {0, 0, 1440, 900}, {0, 80, 1440, 820}};
    const ScreenDesc right{9, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}};
    const std::vector screens{left, right};
    const Rect visible{1441, 0, 1920, 1000};
    struct Case {
        const char* name;
        Rect frame;
        std::optional<Rect> visibleFrame;
        ScreenDesc screen;
    };
    const Case cases[] = {
        {"exactly on the second", {1440, 0, 1920, 1080}, visible, right},
        {"half a point off", {1440.5, 0.5, 1920, 1080}, visible, right},
        {"a point off", {1441, 0, 1920, 1080}, visible, {0, {1441, 0, 1920, 1080}, visible}},
        {"on no screen, no screen of its own", {5000, 0, 100, 100}, std::nullopt, {0, {5000, 0, 100, 100}, {5000, 0, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlightHosts::screenOf(c.frame, screens, c.visibleFrame), c.screen);
    }
}

} // namespace
} // namespace nemi

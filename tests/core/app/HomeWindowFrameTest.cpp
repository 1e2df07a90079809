#include "core/app/HomeWindowFrame.h"

#include <gtest/gtest.h>

#include <optional>

namespace nemi {
namespace {

// Where the home window goes back to on a screen, before and after a frame
// grows past 90 % of it; with and without the window manager's decorations.
TEST(HomeWindowFrame, AFramePastNinetyPercentGoesBackToTheWindowsSizeCentredAndShrinksOnlyToFitASmallScreen)
{
    const QRect wide(0, 0, 1920, 1080);
    const QMargins none;
    const QMargins titled(1, 28, 1, 1);
    const struct {
        const char* what;
        QRect frame;
        QRect visible;
        QMargins decorations;
        std::optional<QRect> guarded;
    } cases[] = {
        {"exactly 90 % both ways", QRect(10, 20, 1728, 972), wide, none, std::nullopt},
        {"one pixel wider than 90 %", QRect(10, 20, 1729, 972), wide, none, QRect(420, 180, 1080, 720)},
        {"one pixel taller than 90 %", QRect(10, 20, 1000, 973), wide, none, QRect(420, 180, 1080, 720)},
        {"small enough, anywhere", QRect(1500, 900, 1080, 720), wide, none, std::nullopt},
        {"centred in the visible part, not the screen", QRect(0, 0, 1900, 1000), QRect(0, 32, 1920, 1048), none,
            QRect(420, 196, 1080, 720)},
        {"decorations around the content", QRect(0, 0, 1900, 1000), wide, titled, QRect(419, 165, 1082, 749)},
        {"a 1024 by 600 screen: the content fits", QRect(0, 0, 1082, 749), QRect(0, 0, 1024, 600), none,
            QRect(0, 0, 1024, 600)},
        {"a 1024 by 600 screen with a title bar: the minimum height wins, the title bar stays on it",
            QRect(0, 0, 1082, 749), QRect(0, 0, 1024, 600), titled, QRect(0, 0, 1024, 629)},
        {"a screen too small for the minimum keeps the top left on it", QRect(0, 0, 1080, 720), QRect(0, 24, 800, 560),
            none, QRect(0, 24, 880, 600)},
        {"a 1366 by 768 laptop", QRect(0, 0, 1080, 720), QRect(0, 0, 1366, 740), none, QRect(143, 10, 1080, 720)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeWindowFrame::guarded(c.frame, c.visible, c.decorations), c.guarded) << c.what;
    }
}

} // namespace
} // namespace nemi

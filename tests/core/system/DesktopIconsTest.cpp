#include "core/system/DesktopIcons.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

DesktopIcon icon(const char* name, double x = 100)
{
    return {QString::fromUtf8(name), {x, 100, 64, 64}};
}

TEST(DesktopIcons, MatchesAFileByItsNameElseItsShownNameAndNeverBreaksATie)
{
    const QString file = QStringLiteral("Report.pdf");
    const QString shown = QStringLiteral("Report");
    struct Case {
        const char* what;
        std::vector<DesktopIcon> icons;
        std::optional<DesktopIcon> match;
    };
    const Case cases[] = {
        {"by its full name", {icon("Notes"), icon("Report.pdf", 200), icon("Report", 300)}, icon("Report.pdf", 200)},
        {"by its shown name", {icon("Notes"), icon("Report", 300)}, icon("Report", 300)},
        {"two with the full name", {icon("Report.pdf"), icon("Report.pdf", 200), icon("Report", 300)}, std::nullopt},
        {"two with the shown name", {icon("Report"), icon("Report", 200)}, std::nullopt},
        {"neither", {icon("report.pdf"), icon("Notes")}, std::nullopt},
        {"no icons", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopIcons::match(file, shown, c.icons), c.match) << c.what;
    }
}

TEST(DesktopIcons, UsesFramesOfSixteenToFiveHundredTwelveWhoseCentreIsOnADisplay)
{
    const std::vector<DisplayInfo> displays = {{1, 1440, 900, 2, 0, 0, true}, {2, 1920, 1080, 1, 1440, 0, false}};
    struct Case {
        const char* what;
        GlobalRect frame;
        bool usable;
    };
    const Case cases[] = {
        {"16 square", {10, 10, 16, 16}, true},
        {"512 square", {10, 10, 512, 512}, true},
        {"12 wide", {10, 10, 12, 64}, false},
        {"600 tall", {10, 10, 64, 600}, false},
        {"on the second display", {2000, 500, 64, 64}, true},
        {"centre on the shared edge goes right", {1408, 10, 64, 64}, true},
        {"centre below every display", {10, 880, 64, 64}, false},
        {"centre left of every display", {-40, 10, 64, 64}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopIcons::isUsable(c.frame, displays, DesktopIcons::smallestSide), c.usable) << c.what;
    }
    EXPECT_FALSE(DesktopIcons::isUsable({10, 10, 64, 64}, {}, 16)) << "no displays";

    EXPECT_EQ(DesktopIcons::scale({10, 10, 64, 64}, displays), 2);
    EXPECT_EQ(DesktopIcons::scale({1420, 10, 64, 64}, displays), 1) << "the centre decides";
    EXPECT_EQ(DesktopIcons::scale({-500, 10, 64, 64}, displays), 2) << "off every display";
}

} // namespace
} // namespace nemi

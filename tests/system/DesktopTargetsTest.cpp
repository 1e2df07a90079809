#include "system/DesktopTargets.h"

#include "support/platform/FakeAccessibility.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::FakeAccessibility;
using Id = FakeAccessibility::Id;

TEST(DesktopTargets, FramesOnlyTheOneUsableIconOfAFileDirectlyOnTheDesktop)
{
    QTemporaryDir home;
    const QString desktop = home.filePath(QStringLiteral("Desktop"));
    ASSERT_TRUE(QDir().mkpath(desktop + QStringLiteral("/Projects")));
    ASSERT_TRUE(QFile::link(desktop, home.filePath(QStringLiteral("Linked"))));

    int reads = 0;
    std::vector<DesktopIcon> icons;
    DesktopTargets targets;
    targets.icons = [&] {
        ++reads;
        return icons;
    };
    targets.displays = [] { return std::vector<DisplayInfo>{{1, 1280, 800, 1, 0, 0, true}}; };
    targets.desktopFolder = home.filePath(QStringLiteral("Linked"));

    const QString report = desktop + QStringLiteral("/Report.pdf");
    const GlobalRect frame{40, 40, 64, 64};
    icons = {{QStringLiteral("Report.pdf"), frame}, {QStringLiteral("Notes"), {40, 140, 64, 64}}};
    EXPECT_EQ(targets.iconFrame(report), frame) << "the desktop folder reached through a link";
    EXPECT_EQ(targets.iconFrame(desktop + QStringLiteral("/Projects/Report.pdf")), std::nullopt);
    EXPECT_EQ(targets.iconFrame(home.filePath(QStringLiteral("Report.pdf"))), std::nullopt);
    EXPECT_EQ(reads, 1) << "files elsewhere never read the icons";

    icons.push_back({QStringLiteral("Report.pdf"), {40, 240, 64, 64}});
    EXPECT_EQ(targets.iconFrame(report), std::nullopt) << "two alike";
    icons = {{QStringLiteral("Report.pdf"), {40, 40, 12, 64}}};
    EXPECT_EQ(targets.iconFrame(report), std::nullopt) << "too small";
    icons = {{QStringLiteral("Report.pdf"), {1270, 40, 64, 64}}};
    EXPECT_EQ(targets.iconFrame(report), std::nullopt) << "centre off the display";
    targets.desktopFolder.reset();
    EXPECT_EQ(targets.iconFrame(report), std::nullopt) << "no desktop folder";

    EXPECT_EQ(targets.scale(frame), 1);
    EXPECT_EQ(targets.scale({-400, 0, 64, 64}), 2);
}

TEST(DesktopTargets, WalksTheDesktopAppsWindowsForNamedIconsWithinItsBudgets)
{
    FakeAccessibility ax;
    const Id app = ax.add("AXApplication");
    const Id window = ax.add("AXWindow", "Desktop");
    const Id pane = ax.add("AXScrollArea");
    ax.adopt(app, window);
    ax.adopt(window, pane);
    const auto icon = [&](Id parent, const char* role, const char* name, double x) {
        const Id id = ax.add(role, name);
        ax.nodes[id].frame = GlobalRect{x, 10, 64, 64};
        ax.adopt(parent, id);
        return id;
    };
    const Id home = icon(pane, "AXImage", "Home", 0);
    ax.adopt(home, ax.add("AXImage", "Inside an icon"));
    icon(pane, "AXRow", "Trash", 100);
    icon(pane, "AXImage", "", 200);
    ax.adopt(pane, ax.add("AXImage", "No frame"));
    Id deep = pane;
    for (int level = 0; level < 2; ++level) {
        const Id group = ax.add("AXGroup");
        ax.adopt(deep, group);
        deep = group;
    }
    icon(deep, "AXImage", "Four levels in", 300);
    const Id tooDeep = ax.add("AXGroup");
    ax.adopt(deep, tooDeep);
    icon(tooDeep, "AXImage", "Five levels in", 400);

    const Uptime clock = [&] { return ax.clock; };
    const auto icons = DesktopTargets::iconsOf(ax, FakeAccessibility::handle(app), clock);
    std::vector<QString> names;
    for (const DesktopIcon& found : icons) {
        names.push_back(found.name);
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Home"), QStringLiteral("Trash"),
                         QStringLiteral("Four levels in")}));
    EXPECT_EQ(DesktopTargets::trashAmong(icons), (GlobalRect{100, 10, 64, 64}));
    EXPECT_EQ(DesktopTargets::trashAmong({{QStringLiteral("Papierkorb"), {1, 2, 3, 4}}}), (GlobalRect{1, 2, 3, 4}));
    EXPECT_EQ(DesktopTargets::trashAmong({{QStringLiteral("Trash notes"), {1, 2, 3, 4}}}), std::nullopt);

    for (int i = 0; i < 900; ++i) {
        icon(pane, "AXImage", "Many", 500);
    }
    EXPECT_EQ(DesktopTargets::iconsOf(ax, FakeAccessibility::handle(app), clock).size(), 3u + 799u - 10u)
        << "799 elements are looked at, 10 of them before the many";
    ax.readTime = 0.01;
    EXPECT_LT(DesktopTargets::iconsOf(ax, FakeAccessibility::handle(app), clock).size(), 100u) << "1.5 s";
    EXPECT_TRUE(DesktopTargets::iconsOf(ax, nullptr, clock).empty());
}

} // namespace
} // namespace nemi

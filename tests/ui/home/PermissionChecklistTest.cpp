// The permission checklist offscreen over a monitor the test sets: its
// steps' badges, chips, reasons and the one fix Nemi makes itself, the
// restart notice, and the watching while it is on screen.

#include "ui/home/PermissionChecklist.h"

#include "core/design/NemiChipStyle.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/app/FakePermissionsMonitor.h"
#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

using test::FakePermissionsMonitor;

class PermissionChecklistTest : public ::testing::Test {
protected:
    PermissionChecklistTest() { test::designApplication(); }

    std::unique_ptr<PermissionChecklist> shown()
    {
        auto checklist = std::make_unique<PermissionChecklist>(design.context, monitor);
        checklist->resize(440, checklist->sizeHint().height());
        checklist->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(checklist.get()));
        return checklist;
    }

    // The badge as drawn: the colour at its middle's edge, off the mark.
    static QColor badgeFill(const PermissionStep& step)
    {
        const QImage image = const_cast<PermissionBadge&>(step.badge()).grab().toImage();
        return test::pixelAt(image, QPointF(PermissionBadge::side / 2.0, 3));
    }

    test::TestDesign design;
    FakePermissionsMonitor monitor;
};

TEST_F(PermissionChecklistTest, NeitherGrantedShowsNumberedBadgesNotYetAndWhyEach)
{
    monitor.set({false, false, PermissionBlocker::xwayland, PermissionBlocker::accessibilityOff});
    const auto checklist = shown();
    for (int index : {0, 1}) {
        const PermissionStep& step = checklist->step(index);
        EXPECT_FALSE(step.badge().isGranted());
        EXPECT_EQ(step.badge().number(), index + 1);
        EXPECT_TRUE(test::closeTo(badgeFill(step), toQColor(NemiPalette::deepFill, ColorScheme::light), 8))
            << badgeFill(step);
        EXPECT_EQ(step.chip().title(), QStringLiteral("Not yet"));
        EXPECT_EQ(step.chip().chipStyle(), NemiChipStyle::tone(NemiTone::warning));
        EXPECT_TRUE(step.reason().isVisible());
    }
    EXPECT_EQ(checklist->step(0).reason().text(),
        QStringLiteral("Nemi sees the screen only in an Xorg session: log out and pick Xorg."));
    EXPECT_EQ(checklist->step(1).reason().text(),
        QStringLiteral("Accessibility is off, so Nemi can't find buttons and fields."));
    EXPECT_EQ(checklist->step(0).fixButton(), nullptr) << "the fix is outside Nemi";
    ASSERT_NE(checklist->step(1).fixButton(), nullptr);
    EXPECT_TRUE(checklist->step(1).fixButton()->isVisible());
    EXPECT_FALSE(checklist->restartNotice().isVisible());
    EXPECT_FALSE(checklist->restartButton().isVisible());

    checklist->step(1).fixButton()->click();
    EXPECT_EQ(monitor.accessibilityRequests, 1);
}

TEST_F(PermissionChecklistTest, OnlyAReasonNemiCanLiftGetsAButton)
{
    const auto checklist = shown();
    const struct {
        PermissionCheck blocker;
        bool button;
        bool sentence;
    } cases[] = {
        {PermissionBlocker::accessibilityOff, true, true},
        {PermissionBlocker::noAccessibilityBus, false, true},
        {PermissionBlocker::noXTest, false, true},
        {PermissionBlocker::noDisplay, false, true},
        {std::nullopt, false, false}, // off for a reason nobody told
    };
    for (const auto& c : cases) {
        monitor.set({true, false, std::nullopt, c.blocker});
        const PermissionStep& step = checklist->step(1);
        EXPECT_EQ(step.fixButton()->isVisible(), c.button) << static_cast<int>(c.blocker.value_or(PermissionBlocker{}));
        EXPECT_EQ(step.reason().isVisible(), c.sentence);
        EXPECT_EQ(step.chip().title(), QStringLiteral("Not yet"));
    }
}

TEST_F(PermissionChecklistTest, ScreenRecordingGrantedAfterLaunchReadsAllowedWithTheRestartNotice)
{
    monitor.set({false, false, PermissionBlocker::captureRefused, PermissionBlocker::accessibilityOff});
    const auto checklist = shown();
    monitor.set({true, false, std::nullopt, PermissionBlocker::accessibilityOff}, true);

    const PermissionStep& screen = checklist->step(0);
    EXPECT_TRUE(screen.badge().isGranted());
    EXPECT_TRUE(test::closeTo(badgeFill(screen), toQColor(NemiPalette::mint, ColorScheme::light), 8))
        << badgeFill(screen);
    EXPECT_EQ(screen.chip().title(), QStringLiteral("Allowed"));
    EXPECT_EQ(screen.chip().chipStyle(), NemiChipStyle::tone(NemiTone::success));
    EXPECT_FALSE(screen.reason().isVisible());
    EXPECT_EQ(checklist->step(1).chip().title(), QStringLiteral("Not yet"));

    EXPECT_TRUE(checklist->restartNotice().isVisible());
    EXPECT_TRUE(checklist->restartButton().isVisible());
    EXPECT_EQ(checklist->restartNotice().text(), QStringLiteral("Nemi needs a restart before I can see your screen."));
    EXPECT_EQ(checklist->restartButton().text(), QStringLiteral("Restart Nemi"));
    checklist->restartButton().click();
    EXPECT_EQ(monitor.restarts, 1);
}

TEST_F(PermissionChecklistTest, EachChecklistOnScreenKeepsTheMonitorWatching)
{
    auto first = shown();
    auto second = shown();
    EXPECT_EQ(monitor.watchers, 2);
    first->hide();
    EXPECT_EQ(monitor.watchers, 1);
    first->show();
    EXPECT_EQ(monitor.watchers, 2);
    first.reset(); // gone while shown
    EXPECT_EQ(monitor.watchers, 1);
    second->hide();
    second.reset();
    EXPECT_EQ(monitor.watchers, 0);
}

TEST_F(PermissionChecklistTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NEMI_SCREENSHOTS names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* checklist = new PermissionChecklist(design.context, monitor);
    layout->addWidget(checklist);
    layout->addStretch(1);
    page.resize(520, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.appearance.setOverride(scheme);
        QPalette colours = page.palette();
        colours.setColor(QPalette::Window, toQColor(NemiPalette::bg, scheme));
        page.setPalette(colours);
        page.setAutoFillBackground(true);
        const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QString();
        monitor.set({false, false, PermissionBlocker::xwayland, PermissionBlocker::accessibilityOff});
        QCoreApplication::processEvents();
        page.grab().save(QDir(folder).filePath(QStringLiteral("checklist-missing") + suffix + QStringLiteral(".png")));
        monitor.set({true, true}, true);
        QCoreApplication::processEvents();
        page.grab().save(QDir(folder).filePath(QStringLiteral("checklist-restart") + suffix + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace nemi

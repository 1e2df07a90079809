#include "tools/PermissionCenter.h"

#include "support/platform/FakePermissionProbes.h"
#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nemi {
namespace {

using enum PermissionState;

class PermissionCenterTest : public ::testing::Test {
protected:
    PermissionCenter& center()
    {
        if (!m_center) {
            m_center = std::make_unique<PermissionCenter>(m_settings, m_probes);
            m_center->onChange = [this](const DevicePermissions& now) { m_reports.push_back(now); };
        }
        return *m_center;
    }

    MemorySettingsStore m_settings;
    FakePermissionProbes m_probes;
    std::unique_ptr<PermissionCenter> m_center;
    std::vector<DevicePermissions> m_reports;
};

TEST_F(PermissionCenterTest, StateFollowsTheDesktopTheAskedFlagAndTheRestartMark)
{
    const struct {
        bool desktopGrants;
        bool marked;
        bool asked;
        PermissionState state;
    } cases[] = {
        {true, true, false, needsRestart},
        {true, false, true, granted},
        {false, true, true, denied}, // a mark shows only once the desktop grants
        {false, false, false, notDetermined},
    };
    for (const auto& c : cases) {
        m_center.reset();
        m_settings.remove(PermissionCenter::askedKey(Permission::accessibility));
        if (c.asked) {
            m_settings.setValue(PermissionCenter::askedKey(Permission::accessibility), true);
        }
        m_probes.screenGranted = true;
        m_probes.accessibilityGranted = c.desktopGrants;
        if (c.marked) {
            center().markNeedsRestart(Permission::accessibility);
        }
        EXPECT_EQ(center().snapshot(), (DevicePermissions{granted, c.state}))
            << c.desktopGrants << c.marked << c.asked;
    }
    EXPECT_EQ(PermissionCenter::askedKey(Permission::screenRecording), QStringLiteral("Nemi.requested.screenRecording"));
}

TEST_F(PermissionCenterTest, ADismissedPromptReadsDeniedFromThenOn)
{
    EXPECT_EQ(center().snapshot(), (DevicePermissions{notDetermined, notDetermined}));

    center().requestAccessibilityPrompt();
    EXPECT_EQ(m_probes.accessibilityPrompts, 1);
    EXPECT_EQ(m_settings.value(QStringLiteral("Nemi.requested.accessibility")), QVariant(true));
    EXPECT_EQ(m_reports, (std::vector{DevicePermissions{notDetermined, denied}}));

    center().requestScreenRecordingPrompt();
    EXPECT_EQ(m_probes.screenPrompts, 1);
    EXPECT_EQ(m_reports.back(), (DevicePermissions{denied, denied}));

    // The flags outlive the run.
    m_center.reset();
    EXPECT_EQ(center().snapshot(), (DevicePermissions{denied, denied}));
}

TEST_F(PermissionCenterTest, APromptForAGrantedPermissionDoesNothing)
{
    m_probes.screenGranted = true;
    center().requestScreenRecordingPrompt();
    EXPECT_EQ(m_probes.screenPrompts, 0);
    EXPECT_EQ(m_settings.writes, 0);
    EXPECT_TRUE(m_reports.empty());

    // Waiting for a restart is not granted: it asks again, with nothing new to report.
    center().markNeedsRestart(Permission::screenRecording);
    m_reports.clear();
    center().requestScreenRecordingPrompt();
    EXPECT_EQ(m_probes.screenPrompts, 1);
    EXPECT_EQ(m_settings.value(PermissionCenter::askedKey(Permission::screenRecording)), QVariant(true));
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(center().snapshot().screenRecording, needsRestart);
}

TEST_F(PermissionCenterTest, MarkingARestartReportsOnce)
{
    m_probes.screenGranted = true;
    center().markNeedsRestart(Permission::screenRecording);
    center().markNeedsRestart(Permission::screenRecording);
    EXPECT_EQ(m_reports, (std::vector{DevicePermissions{needsRestart, notDetermined}}));

    // A mark on a permission not yet granted shows when the grant comes.
    center().markNeedsRestart(Permission::accessibility);
    EXPECT_EQ(m_reports.size(), 1u);
    m_probes.accessibilityGranted = true;
    center().reportIfChanged();
    EXPECT_EQ(m_reports.back(), (DevicePermissions{needsRestart, needsRestart}));
}

TEST_F(PermissionCenterTest, ADesktopThatGivesAGrantAtOnceIsNeverMarkedForARestart)
{
    m_probes.screenGrantWaits = false;
    m_probes.screenGranted = true;
    center().markNeedsRestart(Permission::screenRecording);
    EXPECT_EQ(center().snapshot().screenRecording, granted);
    EXPECT_EQ(m_reports, (std::vector{DevicePermissions{granted, notDetermined}}));

    // A reading handed in is what gets reported, without asking the desktop again.
    const PermissionReading withoutScreen{PermissionBlocker::xwayland, std::nullopt};
    center().reportIfChanged(withoutScreen);
    EXPECT_EQ(m_reports.back(), (DevicePermissions{notDetermined, granted}));
}

TEST_F(PermissionCenterTest, MonitoringReportsEachNewPictureTheDesktopTellsOfOnceAndNotTheFirst)
{
    m_probes.screenGranted = true;
    center().startMonitoring();
    m_probes.tellChanged();
    EXPECT_TRUE(m_reports.empty()) << "the states found at the start count as known";

    m_probes.accessibilityGranted = true;
    EXPECT_TRUE(m_reports.empty()) << "nothing polls: no reading until the desktop tells";
    m_probes.tellChanged();
    m_probes.tellChanged();
    EXPECT_EQ(m_reports, (std::vector{DevicePermissions{granted, granted}}));

    // Starting again takes the present as known.
    m_probes.screenGranted = false;
    center().startMonitoring();
    m_probes.tellChanged();
    EXPECT_EQ(m_reports.size(), 1u);

    m_center.reset();
    EXPECT_FALSE(m_probes.watcher) << "a gone centre is told nothing";
}

} // namespace
} // namespace nemi

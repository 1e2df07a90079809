#include "tools/PermissionsMonitor.h"

#include "support/platform/CoreApplication.h"
#include "support/platform/FakePermissionProbes.h"
#include "support/platform/FakeRelauncher.h"
#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <semaphore>
#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using enum PermissionState;

class PermissionsMonitorTest : public ::testing::Test {
protected:
    PermissionsMonitorTest() { test::coreApplication(); }

    // The monitor, made now with the desktop as it stands, its launch reading in.
    PermissionsMonitor& monitor()
    {
        if (!m_monitor) {
            m_center.onChange = [this](const DevicePermissions& now) { m_reports.push_back(now); };
            m_monitor = std::make_unique<PermissionsMonitor>(PermissionsMonitor::Parts{
                .center = m_center,
                .timers = m_timers,
                .relauncher = m_relauncher,
                .quit = [this] { ++m_quits; },
                .toast = [this](NemiToastMessage message) { m_toasts.push_back(message.text); },
            });
            QObject::connect(m_monitor.get(), &PermissionsMonitor::needsRestartChanged, [this] { ++m_restartSignals; });
            QObject::connect(m_monitor.get(), &PermissionsMonitor::snapshotChanged, [this] { ++m_snapshotSignals; });
            settle();
        }
        return *m_monitor;
    }

    // Waits for the readings under way to be applied.
    bool settle()
    {
        const QDeadlineTimer deadline(10s);
        while (m_monitor->reading() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return !m_monitor->reading();
    }

    void refreshed()
    {
        monitor().refresh();
        ASSERT_TRUE(settle());
    }

    MemorySettingsStore m_settings;
    FakePermissionProbes m_probes;
    ManualTimers m_timers;
    FakeRelauncher m_relauncher;
    PermissionCenter m_center{m_settings, m_probes};
    std::vector<DevicePermissions> m_reports;
    int m_quits = 0;
    std::vector<QString> m_toasts;
    int m_restartSignals = 0;
    int m_snapshotSignals = 0;
    std::unique_ptr<PermissionsMonitor> m_monitor;
};

TEST_F(PermissionsMonitorTest, ScreenRecordingGrantedAfterLaunchNeedsARestartOnceAndTheCentreHearsIt)
{
    m_settings.setValue(PermissionCenter::askedKey(Permission::screenRecording), true);
    EXPECT_EQ(monitor().snapshot(),
        (PermissionSnapshot{false, false, PermissionBlocker::captureRefused, PermissionBlocker::accessibilityOff}));
    EXPECT_FALSE(monitor().needsRestart());

    m_probes.screenGranted = true;
    refreshed();
    EXPECT_TRUE(monitor().needsRestart());
    EXPECT_EQ(monitor().snapshot(), (PermissionSnapshot{true, false, std::nullopt, PermissionBlocker::accessibilityOff}));
    EXPECT_EQ(m_center.snapshot().screenRecording, needsRestart);
    ASSERT_FALSE(m_reports.empty());
    EXPECT_EQ(m_reports.back().screenRecording, needsRestart);

    // Later readings change nothing more.
    const std::size_t reports = m_reports.size();
    refreshed();
    refreshed();
    EXPECT_EQ(m_restartSignals, 1);
    EXPECT_EQ(m_reports.size(), reports);
}

TEST_F(PermissionsMonitorTest, WhatWasGrantedAtLaunchOrIsAccessibilityNeverNeedsARestart)
{
    m_probes.screenGranted = true;
    EXPECT_TRUE(monitor().snapshot().screenRecording);

    m_probes.accessibilityGranted = true;
    refreshed();
    EXPECT_EQ(monitor().snapshot(), (PermissionSnapshot{true, true}));
    m_probes.screenGranted = false;
    refreshed();
    m_probes.screenGranted = true;
    refreshed();
    EXPECT_FALSE(monitor().needsRestart());
    EXPECT_EQ(m_restartSignals, 0);
    EXPECT_EQ(m_center.snapshot(), (DevicePermissions{granted, granted}));
}

TEST_F(PermissionsMonitorTest, ADesktopThatGrantsAtOnceNeedsNoRestart)
{
    m_probes.screenGrantWaits = false;
    m_probes.screenBlocker = PermissionBlocker::xwayland;
    EXPECT_EQ(monitor().snapshot().screenRecordingBlocker, PermissionBlocker::xwayland);

    m_probes.screenGranted = true;
    refreshed();
    EXPECT_TRUE(monitor().snapshot().screenRecording);
    EXPECT_FALSE(monitor().needsRestart());
    EXPECT_EQ(m_center.snapshot().screenRecording, granted);
    EXPECT_EQ(m_reports.back().screenRecording, granted) << "the grant is reported as it is";
}

TEST_F(PermissionsMonitorTest, ThePollRunsWhileAnyViewWatchesAndEachSecondReadsAgain)
{
    monitor();
    EXPECT_FALSE(monitor().polling());

    monitor().startWatching();
    monitor().startWatching();
    ASSERT_TRUE(settle());
    monitor().stopWatching();
    EXPECT_TRUE(monitor().polling()) << "one view still watches";

    const int before = m_probes.screenChecks;
    m_probes.accessibilityGranted = true;
    m_timers.advance(999ms);
    EXPECT_EQ(m_probes.screenChecks, before);
    m_timers.advance(1ms);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(monitor().snapshot().accessibility) << "the poll read the grant";
    m_timers.advance(1s);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_probes.screenChecks, before + 2);

    monitor().stopWatching();
    EXPECT_FALSE(monitor().polling());
    EXPECT_EQ(m_timers.pending(), 0u);

    // A stop without a start leaves no debt: the next start polls, its stop ends it.
    monitor().stopWatching();
    monitor().startWatching();
    EXPECT_TRUE(monitor().polling());
    monitor().stopWatching();
    EXPECT_FALSE(monitor().polling());
}

TEST_F(PermissionsMonitorTest, ASlowCheckLeavesTheGuiThreadFreeAndARefreshMeanwhileReadsOnceMore)
{
    monitor();
    std::binary_semaphore entered(0);
    std::binary_semaphore release(0);
    std::atomic<int> reads = 0;
    std::atomic<bool> holds = true;
    m_probes.duringCheck = [&] {
        ++reads;
        if (holds) {
            entered.release();
            release.acquire();
        }
    };
    m_probes.screenGranted = true;
    monitor().refresh();
    ASSERT_TRUE(entered.try_acquire_for(5s)) << "the check never started";
    // The check holds its thread; the GUI thread goes on with its events.
    bool ranMeanwhile = false;
    QTimer::singleShot(0, [&] { ranMeanwhile = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranMeanwhile);
    monitor().refresh();
    monitor().refresh();
    EXPECT_TRUE(monitor().reading());
    EXPECT_FALSE(monitor().snapshot().screenRecording);

    holds = false;
    release.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(reads, 2) << "two refreshes during a reading make one more";
    EXPECT_TRUE(monitor().snapshot().screenRecording);
}

TEST_F(PermissionsMonitorTest, RestartQuitsOnlyOnceTheNewProcessStartedAndSaysSoWhenItDidNot)
{
    m_relauncher.starts = false;
    monitor().restart();
    EXPECT_EQ(m_relauncher.relaunches, 1);
    EXPECT_EQ(m_quits, 0);
    EXPECT_EQ(m_toasts, std::vector<QString>{QStringLiteral("Nemi couldn't restart. Quit it and open it again.")});

    m_relauncher.starts = true;
    monitor().restart();
    EXPECT_EQ(m_relauncher.relaunches, 2);
    EXPECT_EQ(m_quits, 1);
    EXPECT_EQ(m_toasts.size(), 1u);
}

TEST_F(PermissionsMonitorTest, AskingForAccessibilityRunsThePromptAndReadsAgain)
{
    monitor();
    m_probes.accessibilityGranted = true; // as if the prompt switched it on
    monitor().requestAccessibility();
    EXPECT_EQ(m_probes.accessibilityPrompts, 0) << "granted already: nothing to ask";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(monitor().snapshot().accessibility);

    m_probes.accessibilityGranted = false;
    monitor().requestAccessibility();
    EXPECT_EQ(m_probes.accessibilityPrompts, 1);
    EXPECT_EQ(m_settings.value(PermissionCenter::askedKey(Permission::accessibility)), QVariant(true));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(monitor().snapshot().accessibility);
}

} // namespace
} // namespace nemi

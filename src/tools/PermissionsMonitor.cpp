#include "tools/PermissionsMonitor.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace nemi {

const QString PermissionsMonitor::restartFailedText = QStringLiteral("Nemi couldn't restart. Quit it and open it again.");

PermissionsMonitor::PermissionsMonitor(Parts parts, QObject* parent)
    : QObject(parent)
    , parts_(std::move(parts))
{
    refresh();
}

PermissionsMonitor::~PermissionsMonitor()
{
    if (poll_) {
        parts_.timers.cancel(*poll_);
    }
}

void PermissionsMonitor::refresh()
{
    if (reading_) {
        readAgain_ = true;
        return;
    }
    read();
}

void PermissionsMonitor::read()
{
    reading_ = true;
    // Work queued for a monitor that is gone is dropped with it.
    reads_.post([this] {
        const PermissionReading reading = parts_.center.read();
        QMetaObject::invokeMethod(this, [this, reading] { apply(reading); }, Qt::QueuedConnection);
    });
}

void PermissionsMonitor::apply(const PermissionReading& reading)
{
    const bool screenOn = !reading.screenRecording;
    if (!screenAtLaunch_) {
        screenAtLaunch_ = screenOn;
    }
    // Screen Recording granted while this process runs.
    if (screenOn && !*screenAtLaunch_ && parts_.center.statesOf(reading).screenRecording == PermissionState::granted) {
        parts_.center.markNeedsRestart(Permission::screenRecording, reading);
    } else {
        parts_.center.reportIfChanged(reading);
    }
    const DevicePermissions states = parts_.center.statesOf(reading);
    const PermissionSnapshot next = PermissionSnapshot::of(states, reading);
    const bool restart = states.screenRecording == PermissionState::needsRestart
        || states.accessibility == PermissionState::needsRestart;
    if (next != snapshot_) {
        snapshot_ = next;
        Q_EMIT snapshotChanged();
    }
    if (restart != needsRestart_) {
        needsRestart_ = restart;
        Q_EMIT needsRestartChanged();
    }
    reading_ = false;
    if (std::exchange(readAgain_, false)) {
        read();
    }
}

void PermissionsMonitor::startWatching()
{
    ++watchers_;
    refresh();
    if (!poll_) {
        poll_ = parts_.timers.schedule(pollInterval, [this] { tick(); });
    }
}

void PermissionsMonitor::stopWatching()
{
    watchers_ = std::max(watchers_ - 1, 0);
    if (watchers_ > 0 || !poll_) {
        return;
    }
    parts_.timers.cancel(*poll_);
    poll_.reset();
}

void PermissionsMonitor::tick()
{
    poll_ = parts_.timers.schedule(pollInterval, [this] { tick(); });
    refresh();
}

void PermissionsMonitor::requestAccessibility()
{
    parts_.center.requestAccessibilityPrompt();
    refresh();
}

void PermissionsMonitor::restart()
{
    if (!parts_.relauncher.relaunch()) {
        NemiToastMessage message;
        message.text = restartFailedText;
        message.systemImage = symbolOf(NemiTone::warning);
        message.tone = NemiTone::warning;
        parts_.toast(std::move(message));
        return;
    }
    parts_.quit();
}

} // namespace nemi

#include "tools/PermissionCenter.h"

#include <utility>

namespace nemi {

PermissionCenter::PermissionCenter(SettingsStore& defaults, PermissionProbes& probes)
    : m_defaults(defaults)
    , m_probes(probes)
{
    for (const Permission permission : allCases<Permission>) {
        if (m_defaults.value(askedKey(permission)).toBool()) {
            m_asked.insert(permission);
        }
    }
}

PermissionCenter::~PermissionCenter()
{
    if (m_watching) {
        m_probes.watch({});
    }
}

QString PermissionCenter::askedKey(Permission permission)
{
    return QStringLiteral("Nemi.requested.") + rawValue(permission);
}

PermissionReading PermissionCenter::read() const
{
    return PermissionReading{m_probes.screenCapture(), m_probes.accessibility()};
}

DevicePermissions PermissionCenter::statesOf(const PermissionReading& reading) const
{
    const std::lock_guard lock(m_lock);
    const auto state = [&](Permission permission, const PermissionCheck& check) {
        return permissionState(!check, m_restartNeeded.contains(permission), m_asked.contains(permission));
    };
    return DevicePermissions{
        state(Permission::screenRecording, reading.screenRecording),
        state(Permission::accessibility, reading.accessibility),
    };
}

void PermissionCenter::requestScreenRecordingPrompt()
{
    prompt(Permission::screenRecording);
}

void PermissionCenter::requestAccessibilityPrompt()
{
    prompt(Permission::accessibility);
}

void PermissionCenter::prompt(Permission permission)
{
    if (stateOf(snapshot(), permission) == PermissionState::granted) {
        return;
    }
    rememberAsking(permission);
    if (permission == Permission::screenRecording) {
        m_probes.requestScreenCapture();
    } else {
        m_probes.requestAccessibility();
    }
    reportIfChanged();
}

void PermissionCenter::rememberAsking(Permission permission)
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_asked.insert(permission).second) {
            return;
        }
    }
    m_defaults.setValue(askedKey(permission), true);
}

void PermissionCenter::markNeedsRestart(Permission permission)
{
    markNeedsRestart(permission, read());
}

void PermissionCenter::markNeedsRestart(Permission permission, const PermissionReading& now)
{
    if (m_probes.grantWaitsForRestart(permission)) {
        const std::lock_guard lock(m_lock);
        m_restartNeeded.insert(permission);
    }
    reportIfChanged(now);
}

void PermissionCenter::startMonitoring()
{
    m_lastReported = snapshot();
    if (!std::exchange(m_watching, true)) {
        m_probes.watch([this] { reportIfChanged(); });
    }
}

void PermissionCenter::reportIfChanged()
{
    reportIfChanged(read());
}

void PermissionCenter::reportIfChanged(const PermissionReading& reading)
{
    const DevicePermissions now = statesOf(reading);
    if (m_lastReported == now) {
        return;
    }
    m_lastReported = now;
    if (onChange) {
        onChange(now);
    }
}

} // namespace nemi

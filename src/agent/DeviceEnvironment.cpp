#include "agent/DeviceEnvironment.h"

#include "platform/SettingsStore.h"
#include "tools/PermissionCenter.h"
#include "tools/SafeTools.h"

#include <QSysInfo>
#include <QUuid>

namespace nemi {

DeviceEnvironment DeviceEnvironment::live(
    const Desktop& desktop, std::function<bool()> computerEnabled, std::function<void()> allowComputer)
{
    PermissionCenter& center = desktop.permissions;
    const SafeTools& files = desktop.files;
    return DeviceEnvironment{
        .deviceID = DeviceInfo::deviceID(desktop.defaults),
        .computerEnabled = std::move(computerEnabled),
        .permissions = [&center] { return center.snapshot(); },
        .frontmostBundle = desktop.frontmostBundle ? desktop.frontmostBundle
                                                   : [] { return std::optional<QString>(); },
        .resolvePath = [&files](const QString& path) { return files.safePath(path, true); },
        .screens = desktop.screens ? desktop.screens : [] { return std::vector<DisplayInfo>(); },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .requestPermission =
            [&center](Permission permission, PermissionState state) {
                if (state != PermissionState::notDetermined) {
                    center.openSettings(permission);
                } else if (permission == Permission::accessibility) {
                    center.requestAccessibilityPrompt();
                } else {
                    center.requestScreenRecordingPrompt();
                }
            },
        .allowComputer = std::move(allowComputer),
    };
}

QString DeviceInfo::deviceID(SettingsStore& defaults)
{
    const QString stored = defaults.value(deviceIdKey).toString();
    if (!stored.isEmpty()) {
        return stored;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    defaults.setValue(deviceIdKey, made);
    return made;
}

QString DeviceInfo::operatingSystem()
{
    return QSysInfo::prettyProductName();
}

} // namespace nemi

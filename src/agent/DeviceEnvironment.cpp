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
            [&center](Permission permission, PermissionState) {
                // Asked before or not, asking is what turns a permission on
                // here: no page of the desktop's settings grants either.
                if (permission == Permission::accessibility) {
                    center.requestAccessibilityPrompt();
                } else {
                    center.requestScreenRecordingPrompt();
                }
            },
        .allowComputer = std::move(allowComputer),
    };
}

QString DeviceInfo::keptUUID(SettingsStore& defaults, const QString& key, bool upperCase)
{
    const QString stored = defaults.value(key).toString();
    if (!stored.isEmpty()) {
        return stored;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString kept = upperCase ? made.toUpper() : made.toLower();
    defaults.setValue(key, kept);
    return kept;
}

QString DeviceInfo::deviceID(SettingsStore& defaults)
{
    return keptUUID(defaults, deviceIdKey, false);
}

QString DeviceInfo::operatingSystem()
{
    return QSysInfo::prettyProductName();
}

} // namespace nemi

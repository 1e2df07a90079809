#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/tools/Permission.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace nemi {

class PermissionCenter;
class SafeTools;
class SettingsStore;

// Everything the device tool host asks about this computer, as functions, so
// tests give a computer of their own. Called on the GUI thread.
struct DeviceEnvironment {
    QString deviceID;
    std::function<bool()> computerEnabled;
    std::function<DevicePermissions()> permissions;
    // The app in front, by its id.
    std::function<std::optional<QString>()> frontmostBundle;
    // The full path a tool would use for a path argument; nothing when the
    // path is not allowed.
    std::function<std::optional<QString>(const QString&)> resolvePath;
    std::function<std::vector<DisplayInfo>()> screens;
    // The wall clock: deadlines and log rows.
    std::function<QDateTime()> now;
    // Asks the desktop for a missing permission, in the state it is in now.
    std::function<void(Permission, PermissionState)> requestPermission;
    std::function<void()> allowComputer;

    // What the live environment reads this computer through; everything
    // must outlive the environment.
    struct Desktop {
        SettingsStore& defaults;
        PermissionCenter& permissions;
        const SafeTools& files;
        // The displays as computer use reads them, so the greeting matches
        // what its screenshots show.
        std::function<std::vector<DisplayInfo>()> screens;
        std::function<std::optional<QString>()> frontmostBundle;
    };

    // The device id is read (or made) now.
    static DeviceEnvironment live(const Desktop& desktop, std::function<bool()> computerEnabled,
        std::function<void()> allowComputer);
};

// This install's identity.
namespace DeviceInfo {

inline const QString deviceIdKey = QStringLiteral("Nemi.deviceId");

// The UUID stored under the key; a missing or empty one is replaced by a new
// one in the case asked for, kept from then on.
QString keptUUID(SettingsStore& defaults, const QString& key, bool upperCase);
// The id stored under "Nemi.deviceId", in lower case.
QString deviceID(SettingsStore& defaults);
// The system's name and version for the greeting.
QString operatingSystem();

} // namespace DeviceInfo

} // namespace nemi

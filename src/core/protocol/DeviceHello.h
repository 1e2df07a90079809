#pragma once

#include "core/RawValue.h"
#include "core/protocol/JSONValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

enum class PermissionState {
    granted,
    denied,
    notDetermined,
    needsRestart,
};

template <>
inline constexpr std::array allCases<PermissionState> = {
    PermissionState::granted,
    PermissionState::denied,
    PermissionState::notDetermined,
    PermissionState::needsRestart,
};

QString rawValue(PermissionState state);

struct DevicePermissions {
    PermissionState screenRecording = PermissionState::denied;
    PermissionState accessibility = PermissionState::denied;

    bool operator==(const DevicePermissions&) const = default;
};

// One display as the service sees it: points in the global display space,
// whose origin is the main display's top-left corner and whose y grows down.
struct DisplayInfo {
    std::int64_t display = 0;
    double pointsWidth = 0;
    double pointsHeight = 0;
    double scale = 1; // pixels per point
    double originX = 0;
    double originY = 0;
    bool main = false;

    bool operator==(const DisplayInfo&) const = default;
};

// The greeting this device sends when its socket opens.
struct DeviceHello {
    QString deviceId; // one per install
    bool computer = false; // computer use is ready here
    bool remoteTasks = false;
    DevicePermissions permissions;
    std::vector<DisplayInfo> screens;
    std::optional<QString> os;

    JSONObject wire() const;
    static DeviceHello fromWire(const JSONObject& payload);

    bool operator==(const DeviceHello&) const = default;
};

} // namespace nemi

#include "core/tools/PermissionSnapshot.h"

namespace nemi {

namespace {

bool isOn(PermissionState state)
{
    return state == PermissionState::granted || state == PermissionState::needsRestart;
}

} // namespace

PermissionSnapshot PermissionSnapshot::of(const DevicePermissions& states, const PermissionReading& reading)
{
    const bool screen = isOn(states.screenRecording);
    const bool accessibility = isOn(states.accessibility);
    return {
        .screenRecording = screen,
        .accessibility = accessibility,
        .screenRecordingBlocker = screen ? std::nullopt : reading.screenRecording,
        .accessibilityBlocker = accessibility ? std::nullopt : reading.accessibility,
    };
}

} // namespace nemi

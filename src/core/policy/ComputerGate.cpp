#include "core/policy/ComputerGate.h"

#include "core/policy/TextRows.h"
#include "core/text/Wording.h"

namespace nemi::ComputerGate {

namespace {

constexpr std::array<Permission, 2> screenAndInput = {Permission::screenRecording, Permission::accessibility};
constexpr std::array<Permission, 1> screenOnly = {Permission::screenRecording};
constexpr std::array<Permission, 1> inputOnly = {Permission::accessibility};

QString message(Permission permission, PermissionState state)
{
    const QStringView reason = state == PermissionState::needsRestart
        ? u" was just allowed, but macOS applies it only after Nemi restarts."
        : u" is not allowed for Nemi (System Settings, Privacy & Security).";
    return displayName(permission) + Wording::forLinux(reason);
}

} // namespace

const QSet<QString>& tools()
{
    static const QSet<QString> set = textSet(toolNames);
    return set;
}

bool isComputerTool(QStringView tool)
{
    return tools().contains(tool.toString());
}

std::span<const Permission> required(QStringView tool)
{
    if (tool == u"computer" || tool == u"paste_text") {
        return screenAndInput;
    }
    if (tool == u"screenshot") {
        return screenOnly;
    }
    if (isComputerTool(tool)) {
        return inputOnly;
    }
    return {};
}

std::optional<Refusal> check(QStringView tool, bool enabled, const DevicePermissions& permissions)
{
    if (!isComputerTool(tool)) {
        return std::nullopt;
    }
    if (!enabled) {
        return Refusal{ToolOutcome::computerOff, QStringLiteral("Computer control is switched off in Settings.")};
    }
    for (const Permission permission : required(tool)) {
        if (const PermissionState state = stateOf(permissions, permission); state != PermissionState::granted) {
            return Refusal{ToolOutcome::needsPermission, message(permission, state)};
        }
    }
    return std::nullopt;
}

bool isReady(bool enabled, const DevicePermissions& permissions)
{
    return enabled && permissions.screenRecording == PermissionState::granted
        && permissions.accessibility == PermissionState::granted;
}

} // namespace nemi::ComputerGate

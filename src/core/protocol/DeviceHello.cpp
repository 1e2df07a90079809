#include "core/protocol/DeviceHello.h"

#include "core/protocol/ProtocolCodec.h"

namespace nemi {

namespace {

PermissionState readPermission(const JSONObject& permissions, const QString& key)
{
    const auto text = ProtocolCodec::stringOnly(permissions, key);
    return text ? fromRaw<PermissionState>(*text).value_or(PermissionState::denied) : PermissionState::denied;
}

std::optional<DisplayInfo> readDisplay(const JSONValue& value)
{
    const JSONObject* object = value.object();
    if (!object) {
        return std::nullopt;
    }
    const auto display = ProtocolCodec::optionalInteger(*object, QStringLiteral("display"));
    const auto pointsWidth = ProtocolCodec::optionalDouble(*object, QStringLiteral("pointsWidth"));
    const auto pointsHeight = ProtocolCodec::optionalDouble(*object, QStringLiteral("pointsHeight"));
    const auto scale = ProtocolCodec::optionalDouble(*object, QStringLiteral("scale"));
    const auto originX = ProtocolCodec::optionalDouble(*object, QStringLiteral("originX"));
    const auto originY = ProtocolCodec::optionalDouble(*object, QStringLiteral("originY"));
    if (!display || !pointsWidth || !pointsHeight || !scale || !originX || !originY) {
        return std::nullopt;
    }
    return DisplayInfo{*display, *pointsWidth, *pointsHeight, *scale, *originX, *originY,
        ProtocolCodec::optionalBool(*object, QStringLiteral("main")).value_or(false)};
}

} // namespace

QString rawValue(PermissionState state)
{
    switch (state) {
    case PermissionState::granted:
        return QStringLiteral("granted");
    case PermissionState::denied:
        return QStringLiteral("denied");
    case PermissionState::notDetermined:
        return QStringLiteral("not_determined");
    case PermissionState::needsRestart:
        return QStringLiteral("needs_restart");
    }
    return {};
}

JSONObject DeviceHello::wire() const
{
    JSONArray displays;
    displays.reserve(screens.size());
    for (const DisplayInfo& screen : screens) {
        displays.emplace_back(JSONObject{
            {QStringLiteral("display"), screen.display},
            {QStringLiteral("pointsWidth"), screen.pointsWidth},
            {QStringLiteral("pointsHeight"), screen.pointsHeight},
            {QStringLiteral("scale"), screen.scale},
            {QStringLiteral("originX"), screen.originX},
            {QStringLiteral("originY"), screen.originY},
            {QStringLiteral("main"), screen.main},
        });
    }
    JSONObject payload{
        {QStringLiteral("deviceId"), deviceId},
        {QStringLiteral("computer"), computer},
        {QStringLiteral("remoteTasks"), remoteTasks},
        {QStringLiteral("permissions"),
            JSONObject{
                {QStringLiteral("screenRecording"), rawValue(permissions.screenRecording)},
                {QStringLiteral("accessibility"), rawValue(permissions.accessibility)},
            }},
        {QStringLiteral("screens"), std::move(displays)},
    };
    if (os) {
        payload.emplace(QStringLiteral("os"), *os);
    }
    return payload;
}

DeviceHello DeviceHello::fromWire(const JSONObject& payload)
{
    DeviceHello hello;
    hello.deviceId = ProtocolCodec::stringOnly(payload, QStringLiteral("deviceId")).value_or(QString());
    hello.computer = ProtocolCodec::optionalBool(payload, QStringLiteral("computer")).value_or(false);
    hello.remoteTasks = ProtocolCodec::optionalBool(payload, QStringLiteral("remoteTasks")).value_or(false);
    const JSONValue* permissions = find(payload, QStringLiteral("permissions"));
    const JSONObject noPermissions;
    const JSONObject& permissionMap = permissions && permissions->object() ? *permissions->object() : noPermissions;
    hello.permissions.screenRecording = readPermission(permissionMap, QStringLiteral("screenRecording"));
    hello.permissions.accessibility = readPermission(permissionMap, QStringLiteral("accessibility"));
    if (const JSONValue* screens = find(payload, QStringLiteral("screens")); screens && screens->array()) {
        for (const JSONValue& element : *screens->array()) {
            if (auto display = readDisplay(element)) {
                hello.screens.push_back(*display);
            }
        }
    }
    hello.os = ProtocolCodec::stringOnly(payload, QStringLiteral("os"));
    return hello;
}

} // namespace nemi

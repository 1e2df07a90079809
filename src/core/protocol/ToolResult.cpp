#include "core/protocol/ToolResult.h"

#include "core/protocol/ProtocolCodec.h"
#include "core/text/UnicodeScalars.h"

namespace nemi {

ToolResult ToolResult::withOutcome(QString id, ToolOutcome code, QString output)
{
    ToolResult result;
    result.id = std::move(id);
    result.ok = isOK(code);
    result.output = std::move(output);
    result.code = code;
    return result;
}

JSONObject ToolResult::wire() const
{
    JSONObject payload{
        {QStringLiteral("id"), id},
        {QStringLiteral("ok"), ok},
        {QStringLiteral("output"), unicodeScalarPrefix(output, maxOutputLength)},
    };
    if (code) {
        payload.emplace(QStringLiteral("code"), rawValue(*code));
    }
    if (image) {
        payload.emplace(QStringLiteral("image"), *image);
    }
    if (screen) {
        payload.emplace(QStringLiteral("screen"), screen->json());
    }
    if (frontmost) {
        payload.emplace(QStringLiteral("frontmost"), *frontmost);
    }
    if (cursor) {
        payload.emplace(QStringLiteral("cursor"), cursor->json());
    }
    if (settled) {
        payload.emplace(QStringLiteral("settled"), *settled);
    }
    if (changed) {
        payload.emplace(QStringLiteral("changed"), *changed);
    }
    return payload;
}

ToolResult ToolResult::fromWire(const JSONObject& payload)
{
    ToolResult result;
    result.id = ProtocolCodec::stringOnly(payload, QStringLiteral("id")).value_or(QString());
    result.ok = ProtocolCodec::optionalBool(payload, QStringLiteral("ok")).value_or(false);
    result.output = ProtocolCodec::stringOnly(payload, QStringLiteral("output")).value_or(QString());
    if (const auto code = ProtocolCodec::stringOnly(payload, QStringLiteral("code"))) {
        result.code = fromRaw<ToolOutcome>(*code);
    }
    result.image = ProtocolCodec::stringOnly(payload, QStringLiteral("image"));
    result.screen = ScreenMeta::fromJson(find(payload, QStringLiteral("screen")));
    result.frontmost = ProtocolCodec::stringOnly(payload, QStringLiteral("frontmost"));
    result.cursor = PixelPoint::fromJson(find(payload, QStringLiteral("cursor")));
    result.settled = ProtocolCodec::optionalBool(payload, QStringLiteral("settled"));
    result.changed = ProtocolCodec::optionalBool(payload, QStringLiteral("changed"));
    return result;
}

} // namespace nemi

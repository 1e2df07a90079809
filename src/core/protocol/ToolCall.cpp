#include "core/protocol/ToolCall.h"

#include "core/json/IsoDate.h"
#include "core/protocol/ProtocolCodec.h"

namespace nemi {

ToolCall ToolCall::fromWire(const JSONObject& payload)
{
    ToolCall call;
    call.id = ProtocolCodec::stringOnly(payload, QStringLiteral("id")).value_or(QString());
    call.tool = ProtocolCodec::stringOnly(payload, QStringLiteral("tool")).value_or(QString());
    if (const JSONValue* args = find(payload, QStringLiteral("args")); args && args->object()) {
        call.args = *args->object();
    }
    call.risk = ProtocolCodec::stringOnly(payload, QStringLiteral("risk")).value_or(QString());
    call.task = ProtocolCodec::stringOnly(payload, QStringLiteral("task"));
    call.step = ProtocolCodec::optionalInteger(payload, QStringLiteral("step"));
    call.intent = ProtocolCodec::stringOnly(payload, QStringLiteral("intent"));
    if (const auto expiry = ProtocolCodec::stringOnly(payload, QStringLiteral("expiresAt"))) {
        call.expiresAt = IsoDate::parse(*expiry);
    }
    call.device = ProtocolCodec::stringOnly(payload, QStringLiteral("device"));
    return call;
}

} // namespace nemi

#include "core/protocol/ToolProgress.h"

#include "core/protocol/ProtocolCodec.h"

#include <algorithm>

namespace nemi {

QString rawValue(ToolProgressState state)
{
    switch (state) {
    case ToolProgressState::running:
        return QStringLiteral("running");
    case ToolProgressState::awaitingApproval:
        return QStringLiteral("awaiting_approval");
    case ToolProgressState::pausedTakeover:
        return QStringLiteral("paused_takeover");
    }
    return {};
}

ToolProgress::ToolProgress(QString callId, ToolProgressState progressState, std::int64_t extension)
    : id(std::move(callId))
    , state(progressState)
    , deadlineExtension(std::clamp<std::int64_t>(extension, 0, maxDeadlineExtension))
{
}

JSONObject ToolProgress::wire() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("state"), rawValue(state)},
        {QStringLiteral("deadlineExtension"), deadlineExtension},
    };
}

ToolProgress ToolProgress::fromWire(const JSONObject& payload)
{
    const auto state = ProtocolCodec::stringOnly(payload, QStringLiteral("state"));
    return ToolProgress(ProtocolCodec::stringOnly(payload, QStringLiteral("id")).value_or(QString()),
        state ? fromRaw<ToolProgressState>(*state).value_or(ToolProgressState::running) : ToolProgressState::running,
        ProtocolCodec::optionalInteger(payload, QStringLiteral("deadlineExtension")).value_or(0));
}

} // namespace nemi

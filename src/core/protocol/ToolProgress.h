#pragma once

#include "core/RawValue.h"
#include "core/protocol/JSONValue.h"

#include <QString>

#include <array>
#include <cstdint>

namespace nemi {

enum class ToolProgressState {
    running,
    awaitingApproval,
    pausedTakeover,
};

template <>
inline constexpr std::array allCases<ToolProgressState> = {
    ToolProgressState::running,
    ToolProgressState::awaitingApproval,
    ToolProgressState::pausedTakeover,
};

QString rawValue(ToolProgressState state);

// Tells the service that a call is still alive (waiting for approval, paused
// by the user) and how much longer its deadline should be.
struct ToolProgress {
    static constexpr std::int64_t maxDeadlineExtension = 300;

    QString id;
    ToolProgressState state = ToolProgressState::running;
    std::int64_t deadlineExtension = 0; // seconds

    ToolProgress() = default;
    // Clamps the extension into 0...300.
    ToolProgress(QString callId, ToolProgressState progressState, std::int64_t extension);

    JSONObject wire() const;
    static ToolProgress fromWire(const JSONObject& payload);

    bool operator==(const ToolProgress&) const = default;
};

} // namespace nemi

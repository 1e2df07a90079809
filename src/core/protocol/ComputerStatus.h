#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace nemi {

enum class ComputerTaskState {
    thinking,
    acting,
    waiting,
    done,
    failed,
    cancelled,
};

template <>
inline constexpr std::array allCases<ComputerTaskState> = {
    ComputerTaskState::thinking,
    ComputerTaskState::acting,
    ComputerTaskState::waiting,
    ComputerTaskState::done,
    ComputerTaskState::failed,
    ComputerTaskState::cancelled,
};

QString rawValue(ComputerTaskState state);

// How far a computer-use task has come, as the service reports it.
struct ComputerStatus {
    // Unicode scalars of the label; a longer one is cut without a marker.
    static constexpr qsizetype labelLimit = 80;

    QString task;
    std::int64_t step = 0;
    std::int64_t maxSteps = 0;
    QString label;
    std::optional<ComputerTaskState> state;

    ComputerStatus() = default;
    ComputerStatus(QString taskId, std::int64_t stepNumber, std::int64_t stepLimit, const QString& labelText,
        std::optional<ComputerTaskState> taskState = std::nullopt);

    bool operator==(const ComputerStatus&) const = default;
};

} // namespace nemi

#include "core/protocol/ComputerStatus.h"

#include "core/text/UnicodeScalars.h"

namespace nemi {

QString rawValue(ComputerTaskState state)
{
    switch (state) {
    case ComputerTaskState::thinking:
        return QStringLiteral("thinking");
    case ComputerTaskState::acting:
        return QStringLiteral("acting");
    case ComputerTaskState::waiting:
        return QStringLiteral("waiting");
    case ComputerTaskState::done:
        return QStringLiteral("done");
    case ComputerTaskState::failed:
        return QStringLiteral("failed");
    case ComputerTaskState::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

ComputerStatus::ComputerStatus(QString taskId, std::int64_t stepNumber, std::int64_t stepLimit,
    const QString& labelText, std::optional<ComputerTaskState> taskState)
    : task(std::move(taskId))
    , step(stepNumber)
    , maxSteps(stepLimit)
    , label(unicodeScalarPrefix(labelText, labelLimit))
    , state(taskState)
{
}

} // namespace nemi

#pragma once

#include "core/RawValue.h"
#include "core/Result.h"
#include "core/protocol/ToolOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace nemi {

enum class ActionLogPhase {
    before, // the call was decided
    after, // the call finished
    guarded, // the safety rules judged a computer-use step
};

template <>
inline constexpr std::array allCases<ActionLogPhase> = {
    ActionLogPhase::before,
    ActionLogPhase::after,
    ActionLogPhase::guarded,
};

QString rawValue(ActionLogPhase phase);

// One row of the audit log of what the assistant did: what was asked, how it
// was decided and how it ended. The call id ties the rows of one call.
struct ActionLogEntry {
    using Phase = ActionLogPhase;

    QString id; // upper-case UUID
    QDateTime time;
    QString tool;
    QString argsSummary; // already redacted by the caller
    QString decision; // the caller's word ("auto", "approve", "deny"...), never read here
    Phase phase = Phase::before;
    std::optional<QString> call;
    std::optional<QString> task;
    std::optional<std::int64_t> step;
    std::optional<QString> app;
    std::optional<std::int64_t> tier; // 0 for t0 up to 3
    std::optional<QString> outcome; // a ToolOutcome's wire name
    std::optional<std::int64_t> durationMs;
    std::optional<QString> guardReason;

    // The row as one JSON object with sorted keys, absent fields left out and
    // the time in whole seconds; without the line feed. Fails for a time that
    // is not a valid date.
    Result<QByteArray> jsonLine() const;
    // A line as jsonLine writes it; an unknown phase fails the whole row.
    static Result<ActionLogEntry> fromJsonLine(const QByteArray& line);

    // The after-row of a finished call. It repeats what the call's before-row
    // says, when there is one; without one the call counts as decided "auto".
    // Seconds become whole milliseconds, cut toward zero.
    static ActionLogEntry finished(const ActionLogEntry* before, QString id, QDateTime time, QString call,
        QString tool, ToolOutcome outcome, std::optional<double> seconds);

    bool operator==(const ActionLogEntry&) const = default;
};

} // namespace nemi

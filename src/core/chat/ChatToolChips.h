#pragma once

#include "core/chat/ChatBarActivity.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// One action-log row as the chat bar reads it.
struct ChatActionEntry {
    QString tool;
    // The redacted one-line 'key=value' summary of the call's arguments.
    QString argsSummary;
    QString decision;
    QDateTime time;
    // The outcome code once the step has finished.
    std::optional<QString> outcome;
    // The tool call id that ties the rows of one call together.
    std::optional<QString> call;

    bool operator==(const ChatActionEntry&) const = default;
};

// One recent tool step under the chat bar's transcript.
struct ChatToolChip {
    enum class Status { running, done, skipped, failed };

    // The step's place among the steps shown (0, 1 or 2).
    int id = 0;
    QString symbol;
    QString text;
    Status status = Status::done;

    bool operator==(const ChatToolChip&) const = default;
};

struct ChatToolChips {
    // Chips stay this long after a run ends.
    static constexpr qint64 lingerMilliseconds = 20'000;
    static constexpr std::size_t maximumChips = 3;

    // The chips of the current run's latest steps, oldest first. `entries` are
    // the action log's rows oldest first, the rows of one call one step told
    // by its newest row; `runStart` and `endedAt` come from the bar's
    // `ChatRunClock`.
    static std::vector<ChatToolChip> chips(const std::vector<ChatActionEntry>& entries,
        const std::optional<QDateTime>& runStart, ChatBarActivity activity, const QDateTime& now,
        const std::optional<QDateTime>& endedAt);
};

} // namespace nemi

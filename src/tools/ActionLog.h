#pragma once

#include "core/protocol/ToolOutcome.h"
#include "core/tools/ActionLogEntry.h"
#include "core/tools/ActionLogRows.h"
#include "tools/ActionLogFiles.h"
#include "tools/SerialQueue.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace nemi {

// The audit trail of what the assistant did: every decided tool call and
// computer-use step leaves a row before it runs, a row when the safety rules
// judge a step, and a row when it ends. In memory a call is one row; on disk
// every row is a line of its own. Callers never wait for the disk: the lines
// are written in order on a thread of the log's own. Nothing here fails
// towards the caller: what cannot be read or written is skipped.
class ActionLog {
public:
    static constexpr std::int64_t standardMaxBytes = 1'000'000;
    static constexpr std::int64_t standardMaxEntries = 200;

    // Reads back the rows of earlier runs from the folder. Without a folder
    // the rows are kept in memory only.
    ActionLog(std::optional<QString> directory, std::int64_t maxBytes, std::int64_t maxEntries);
    // Writes what is still queued.
    ~ActionLog();

    // "VantelPet" in the user's data folder, or nothing when the system
    // names none: a shared temporary folder is no place for the log.
    static std::optional<QString> standardDirectory();
    // A new row id: an upper-case UUID.
    static QString newRowId();

    void append(ActionLogEntry entry);
    // The before-row of a call whose step names the app it reaches only once
    // it has read the screen (a computer-use step, whose app in front when
    // it was decided may not be the app its input reaches). It stands
    // nowhere until nameApp names that app, or another row of the call
    // comes, whichever is first; then it is appended as it stands. A crash
    // meanwhile loses it, before the step has sent any input.
    void holdBefore(ActionLogEntry before);
    // Appends the call's held before-row naming the app (none: no app);
    // nothing when none is held.
    void nameApp(const QString& call, std::optional<QString> app);
    // Adds the after-row of a finished call (seconds of running time, when
    // measured), taking the decision, tier and context from its before-row.
    void recordOutcome(const QString& call, const QString& tool, ToolOutcome outcome, std::optional<double> seconds);
    // Empties memory at once and removes the files after the writes queued
    // before; later rows start a new file.
    void clear();

    // Newest first.
    std::vector<ActionLogEntry> rows() const;

private:
    // Merges the entry and posts its line; the caller holds the lock. A held
    // before-row of its call goes first.
    void appendLocked(ActionLogEntry entry);
    // The call's held before-row, no longer held; none when none was.
    std::optional<ActionLogEntry> takeHeld(const QString& call);
    // Appends the call's held before-row as it stands, if one is held.
    void releaseHeld(const QString& call);

    mutable std::mutex m_lock; // guards m_rows, m_held and the order of posted writes, never file work
    ActionLogRows m_rows;
    std::vector<ActionLogEntry> m_held; // before-rows waiting for their step's app, a few at most
    std::optional<ActionLogFiles> m_files; // used only on the writer after start-up
    SerialQueue m_writer{QStringLiteral("app.vantel.pet.actionlog"), "actionlog"}; // last: drained first
};

} // namespace nemi

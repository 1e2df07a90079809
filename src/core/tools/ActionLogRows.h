#pragma once

#include "core/tools/ActionLogEntry.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace nemi {

// The action log as the settings view and the chat see it: one row per call,
// newest first, at most a fixed number. A call's later rows fold into its
// before-row instead of standing on their own.
class ActionLogRows {
public:
    explicit ActionLogRows(std::int64_t maxEntries);

    // A guarded entry updates its call's row (decision, app, tier, guard reason)
    // and is dropped without one; an after entry fills in the outcome and
    // duration of its call's row, or becomes a row itself when the call has
    // none left; every other entry becomes the newest row, pushing the
    // oldest out past the limit.
    void merge(ActionLogEntry entry);

    // The newest row of the call, if any.
    const ActionLogEntry* rowOfCall(const QString& call) const;
    const std::vector<ActionLogEntry>& rows() const { return m_rows; }
    void clear() { m_rows.clear(); }

private:
    ActionLogEntry* findCall(const std::optional<QString>& call);

    std::size_t m_maxEntries;
    std::vector<ActionLogEntry> m_rows; // newest first
};

} // namespace nemi

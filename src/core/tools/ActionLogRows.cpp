#include "core/tools/ActionLogRows.h"

#include <algorithm>

namespace nemi {

namespace {

// The rows are newest first, so the first match is the call's newest row.
template <typename Rows>
auto newestRowOf(Rows& rows, const QString& call)
{
    const auto found = std::ranges::find(rows, std::optional(call), &ActionLogEntry::call);
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

ActionLogRows::ActionLogRows(std::int64_t maxEntries)
    : m_maxEntries(static_cast<std::size_t>(std::max<std::int64_t>(maxEntries, 0)))
{
}

const ActionLogEntry* ActionLogRows::rowOfCall(const QString& call) const
{
    return newestRowOf(m_rows, call);
}

ActionLogEntry* ActionLogRows::findCall(const std::optional<QString>& call)
{
    return call ? newestRowOf(m_rows, *call) : nullptr;
}

void ActionLogRows::merge(ActionLogEntry entry)
{
    if (entry.phase == ActionLogPhase::guarded) {
        if (ActionLogEntry* row = findCall(entry.call)) {
            row->decision = std::move(entry.decision);
            // The app the step reached, not the one in front when the call came.
            row->app = std::move(entry.app);
            row->tier = entry.tier;
            row->guardReason = std::move(entry.guardReason);
        }
        return;
    }
    if (entry.phase == ActionLogPhase::after) {
        if (ActionLogEntry* row = findCall(entry.call)) {
            row->outcome = std::move(entry.outcome);
            row->durationMs = entry.durationMs;
            return;
        }
    }
    m_rows.insert(m_rows.begin(), std::move(entry));
    if (m_rows.size() > m_maxEntries) {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(m_maxEntries), m_rows.end());
    }
}

} // namespace nemi

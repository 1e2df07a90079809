#include "core/agent/CallLedger.h"

#include <algorithm>

namespace nemi {

CallLedger::CallLedger(std::size_t capacity, std::size_t outboxLimit, Clock now)
    : m_capacity(capacity)
    , m_outboxLimit(outboxLimit)
    , m_now(std::move(now))
{
}

CallLedger::Begin CallLedger::begin(const QString& id)
{
    const auto found = m_entries.constFind(id);
    if (found == m_entries.cend()) {
        m_entries.insert(id, std::nullopt);
        m_order.push_back(id);
        if (m_order.size() > m_capacity) {
            m_entries.remove(m_order.front());
            m_order.pop_front();
        }
        return Fresh{};
    }
    if (!*found) {
        return Running{};
    }
    return **found;
}

void CallLedger::finish(const QString& id, const ToolResult& result)
{
    ToolResult stored = result;
    stored.image.reset();
    if (!m_entries.contains(id)) {
        m_order.push_back(id);
    }
    m_entries.insert(id, std::move(stored));
}

void CallLedger::park(ToolResult result)
{
    std::erase_if(m_outbox, [&](const Parked& parked) { return parked.result.id == result.id; });
    m_outbox.push_back(Parked{std::move(result), m_now()});
    while (m_outbox.size() > m_outboxLimit) {
        m_outbox.pop_front();
    }
    thinImages(m_outbox, parkedImages, [](Parked& parked) -> ToolResult& { return parked.result; });
}

std::vector<ToolResult> CallLedger::drainOutbox()
{
    const auto now = m_now();
    std::vector<ToolResult> sendable;
    for (Parked& parked : m_outbox) {
        if (parked.at < now - dropAge) {
            continue;
        }
        if (parked.at < now - imageAge) {
            parked.result.image.reset();
        }
        sendable.push_back(std::move(parked.result));
    }
    m_outbox.clear();
    return sendable;
}

} // namespace nemi

#include "core/agent/CallLedger.h"

#include <QCryptographicHash>

#include <algorithm>

namespace nemi {

CallLedger::CallLedger(std::size_t capacity, std::size_t outboxLimit, Clock now)
    : m_capacity(capacity)
    , m_outboxLimit(outboxLimit)
    , m_now(std::move(now))
{
}

QByteArray CallLedger::identity(const ToolCall& call)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(call.tool.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    // Arguments come from JSON, so they always have a JSON form; keys are in order.
    hash.addData(encodeJSON(call.args).value_or(QByteArray()));
    // A task-less call is not the call of a task named "".
    hash.addData(call.task ? QByteArrayView("\1", 1) : QByteArrayView("\0", 1));
    hash.addData(call.task.value_or(QString()).toUtf8());
    return hash.result();
}

CallLedger::Begin CallLedger::begin(const ToolCall& call)
{
    const QByteArray made = identity(call);
    const auto found = m_entries.find(call.id);
    if (found == m_entries.end()) {
        m_entries.insert(call.id, Entry{made, std::nullopt});
        m_order.push_back(call.id);
        if (m_order.size() > m_capacity) {
            m_entries.remove(m_order.front());
            m_order.pop_front();
        }
        return Fresh{};
    }
    if (found->call != made) {
        // Two calls cannot run under one id: their answers would be told apart by the id alone.
        if (!found->answer) {
            return Running{.anotherCall = true};
        }
        *found = Entry{made, std::nullopt};
        std::erase(m_order, call.id);
        m_order.push_back(call.id);
        return Fresh{.idReused = true};
    }
    if (!found->answer) {
        return Running{};
    }
    return *found->answer;
}

void CallLedger::finish(const ToolCall& call, const ToolResult& result)
{
    ToolResult stored = result;
    stored.image.reset();
    const QByteArray made = identity(call);
    const auto found = m_entries.find(call.id);
    if (found == m_entries.end()) {
        m_order.push_back(call.id);
        m_entries.insert(call.id, Entry{made, std::move(stored)});
    } else if (found->call == made) {
        found->answer = std::move(stored);
    }
}

void CallLedger::forget()
{
    m_entries.clear();
    m_order.clear();
    m_outbox.clear();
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

#include "agent/ApprovalQueue.h"

#include "agent/AgentLog.h"

#include <vector>

namespace nemi {

namespace {

// Whom a card asks for, as the log names it: never its preview, which may
// quote the person's request.
QString askedFor(const ApprovalItem& item)
{
    return item.call ? QStringLiteral("call ") + *item.call : QStringLiteral("a request of the service");
}

} // namespace

ApprovalQueue::ApprovalQueue(ApprovalPresenting& presenter) : m_presenter(presenter) {}

ApprovalQueue::~ApprovalQueue()
{
    if (m_awaiting) {
        m_presenter.onDecision = nullptr;
    }
}

void ApprovalQueue::enqueue(ApprovalItem item)
{
    if (!m_awaiting && !m_presenter.isShowingCard()) {
        present(std::move(item));
    } else {
        m_queued.push_back(std::move(item));
    }
}

void ApprovalQueue::present(ApprovalItem item)
{
    m_awaiting = std::move(item);
    const std::uint64_t turn = ++m_turns;
    m_presenter.onDecision = [this](const QString& word) { decided(word); };
    if (onPresent) {
        onPresent(*m_awaiting);
    }
    // onPresent reaches the app, which may stop the task and withdraw the
    // card at once (and show the next one itself); it is asked only while it
    // is still the card of this turn.
    if (m_awaiting && m_turns == turn) {
        qCDebug(agentLog).noquote() << "a card asks about" << askedFor(*m_awaiting)
                                    << QStringLiteral("(%1 risk%2)")
                                           .arg(m_awaiting->risk,
                                               m_awaiting->computer ? QStringLiteral(", computer use") : QString());
        m_presenter.ask(m_awaiting->preview, m_awaiting->risk, m_awaiting->computer, timeoutSeconds);
    }
}

void ApprovalQueue::presentNext()
{
    if (m_awaiting || m_queued.empty()) {
        return;
    }
    ApprovalItem next = std::move(m_queued.front());
    m_queued.pop_front();
    present(std::move(next));
}

void ApprovalQueue::decided(const QString& word)
{
    if (!m_awaiting) {
        return;
    }
    const ApprovalItem item = std::move(*m_awaiting);
    m_awaiting.reset();
    m_presenter.onDecision = nullptr;
    qCDebug(agentLog).noquote() << "the card about" << askedFor(item) << "was answered:" << word;
    if (item.answered) {
        item.answered(word);
    }
    presentNext();
}

void ApprovalQueue::withdraw(const QString& call)
{
    std::vector<ApprovalItem> collected;
    for (auto it = m_queued.begin(); it != m_queued.end();) {
        if (it->call == call) {
            collected.push_back(std::move(*it));
            it = m_queued.erase(it);
        } else {
            ++it;
        }
    }
    const bool shown = m_awaiting && m_awaiting->call == call;
    if (shown) {
        m_presenter.onDecision = nullptr;
        m_presenter.dismiss();
        collected.push_back(std::move(*m_awaiting));
        m_awaiting.reset();
    }
    for (const ApprovalItem& item : collected) {
        qCDebug(agentLog).noquote() << "the card about" << askedFor(item) << "was withdrawn: its call ended";
        if (item.dropped) {
            item.dropped();
        }
    }
    if (shown) {
        presentNext();
    }
}

void ApprovalQueue::stop(const QString& word)
{
    std::vector<ApprovalItem> requests;
    if (m_awaiting && !m_awaiting->call) {
        m_presenter.onDecision = nullptr;
        m_presenter.dismiss();
        requests.push_back(std::move(*m_awaiting));
        m_awaiting.reset();
    }
    for (ApprovalItem& item : m_queued) {
        if (!item.call) {
            requests.push_back(std::move(item));
        }
    }
    m_queued.clear();
    for (const ApprovalItem& item : requests) {
        qCDebug(agentLog).noquote() << "the card about" << askedFor(item) << "was answered by a stop:" << word;
        if (item.answered) {
            item.answered(word);
        }
    }
}

} // namespace nemi

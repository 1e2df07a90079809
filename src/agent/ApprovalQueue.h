#pragma once

#include "agent/ApprovalPresenting.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace nemi {

// One approval card, waiting or on screen.
struct ApprovalItem {
    QString preview; // the card's lines; the card's sentence is read from them
    QString risk; // "high" or "low"
    bool computer = false; // asks to use the computer
    std::optional<QString> call; // the tool call it belongs to; none for a service request
    std::function<void(const QString& decision)> answered; // run once with the card's word
    std::function<void()> dropped; // run when the card is withdrawn unanswered
};

// The tool host's cards, shown one at a time in the order they came. A card
// ends either answered (its `answered` runs, then the next card shows) or
// withdrawn because its call ended (its `dropped` runs). GUI thread only:
// the presenter's ask and dismiss are called directly, never posted, so a
// dismiss can never land on the card shown after it.
class ApprovalQueue {
public:
    static constexpr double timeoutSeconds = 60;

    // The presenter must outlive the queue.
    explicit ApprovalQueue(ApprovalPresenting& presenter);
    ApprovalQueue(const ApprovalQueue&) = delete;
    ApprovalQueue& operator=(const ApprovalQueue&) = delete;
    // A card still on screen answers nothing from then on.
    ~ApprovalQueue();

    // Runs as each card goes on screen, before it is asked.
    std::function<void(const ApprovalItem&)> onPresent;

    // Shows the item at once when nothing is on screen, else queues it.
    void enqueue(ApprovalItem item);
    // Withdraws every card of the call, queued or shown, and runs their
    // `dropped` in queue order, the shown one last; then shows the next.
    void withdraw(const QString& call);
    // Everything stops: the service's own requests, queued or shown, are
    // answered with the word at once (the shown one first), and the queued
    // cards of calls are forgotten without running anything, since each
    // call's own end answers for it; a call's card on screen stays for its
    // call's end to withdraw. Shows no other card.
    void stop(const QString& word);

    const std::deque<ApprovalItem>& queued() const { return m_queued; }
    const std::optional<ApprovalItem>& awaiting() const { return m_awaiting; }

private:
    void present(ApprovalItem item);
    void presentNext();
    void decided(const QString& word);

    ApprovalPresenting& m_presenter;
    std::deque<ApprovalItem> m_queued;
    std::optional<ApprovalItem> m_awaiting;
    std::uint64_t m_turns = 0; // cards put on screen so far
};

} // namespace nemi

#include "core/chat/ChatToolChips.h"

#include "core/chat/ActionDecision.h"
#include "core/chat/ChatToolPhrases.h"

#include <QSet>

#include <algorithm>

namespace nemi {

namespace {

ChatToolChip::Status statusOf(ActionDecision::Outcome outcome)
{
    switch (outcome) {
    case ActionDecision::Outcome::allowed:
        return ChatToolChip::Status::done;
    case ActionDecision::Outcome::denied:
    case ActionDecision::Outcome::blocked:
    case ActionDecision::Outcome::didNotRun:
        return ChatToolChip::Status::skipped;
    case ActionDecision::Outcome::didNotFinish:
        return ChatToolChip::Status::failed;
    }
    return ChatToolChip::Status::failed;
}

} // namespace

std::vector<ChatToolChip> ChatToolChips::chips(const std::vector<ChatActionEntry>& entries,
    const std::optional<QDateTime>& runStart, ChatBarActivity activity, const QDateTime& now,
    const std::optional<QDateTime>& endedAt)
{
    if (!isBusy(activity) && (!endedAt || endedAt->msecsTo(now) >= lingerMilliseconds)) {
        return {};
    }
    // One step per call, told by its newest row and in that row's place: a
    // call may leave several (a consent card's yes, then its run), and its
    // outcome lands on the newest. Walked newest first, so a call's first
    // row met is its last word.
    std::vector<const ChatActionEntry*> kept;
    QSet<QString> calls;
    for (auto entry = entries.rbegin(); entry != entries.rend() && kept.size() < maximumChips; ++entry) {
        const bool seen = entry->call && calls.contains(*entry->call);
        if (seen || (runStart && entry->time < *runStart)) {
            continue;
        }
        if (entry->call) {
            calls.insert(*entry->call);
        }
        kept.push_back(&*entry);
    }
    std::ranges::reverse(kept);
    std::vector<ChatToolChip> chips;
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const ChatActionEntry& entry = *kept[index];
        const auto phrase = ChatToolPhrases::phrase(entry.tool, entry.argsSummary);
        if (!phrase) {
            continue;
        }
        ActionDecision::Outcome outcome = ActionDecision::outcome(entry.decision, entry.outcome);
        // A step still without its end once the run is over was cut short
        // (stopped, or its run given up); its end, when it is logged, says
        // the same.
        if (!entry.outcome && outcome == ActionDecision::Outcome::allowed && !isBusy(activity)) {
            outcome = ActionDecision::Outcome::didNotFinish;
        }
        ChatToolChip chip{static_cast<int>(index), phrase->symbol, phrase->words(outcome), statusOf(outcome)};
        const bool newest = index + 1 == kept.size();
        if (chip.status == ChatToolChip::Status::done && activity == ChatBarActivity::working && newest) {
            chip.status = ChatToolChip::Status::running;
            chip.text = phrase->running;
        }
        chips.push_back(std::move(chip));
    }
    return chips;
}

} // namespace nemi

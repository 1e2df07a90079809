#include "core/app/ActionRowWording.h"

#include "core/agent/ToolPhrase.h"
#include "core/chat/ChatToolPhrases.h"

namespace nemi {

ActionRowWording ActionRowWording::of(const ActionLogEntry& entry)
{
    ChatToolPhrase phrase;
    if (const std::optional<ChatToolPhrase> chat = ChatToolPhrases::phrase(entry.tool, entry.argsSummary)) {
        phrase = *chat;
    } else {
        const ToolPhrase::Phrase own = ToolPhrase::phrase(entry.tool);
        phrase = ChatToolPhrase{own.symbol, own.running, own.done};
    }
    const ActionDecision::Outcome outcome = ActionDecision::outcome(entry.decision, entry.outcome);
    return {phrase.symbol, phrase.words(outcome), outcome};
}

ActionRowWording::Chip ActionRowWording::chip(ActionDecision::Outcome outcome)
{
    switch (outcome) {
    case ActionDecision::Outcome::allowed:
        return {QStringLiteral("Allowed"), QStringLiteral("checkmark.circle.fill"), NemiTone::success};
    case ActionDecision::Outcome::denied:
        return {QStringLiteral("Denied"), std::nullopt, NemiTone::warning};
    case ActionDecision::Outcome::blocked:
        return {QStringLiteral("Blocked"), std::nullopt, NemiTone::danger};
    case ActionDecision::Outcome::didNotRun:
        return {QStringLiteral("Didn't run"), std::nullopt, NemiTone::info};
    case ActionDecision::Outcome::didNotFinish:
        return {QStringLiteral("Didn't finish"), std::nullopt, NemiTone::warning};
    }
    return {QStringLiteral("Didn't finish"), std::nullopt, NemiTone::warning};
}

} // namespace nemi

#pragma once

#include "core/chat/ActionDecision.h"
#include "core/design/NemiTone.h"
#include "core/tools/ActionLogEntry.h"

#include <QString>

#include <optional>

namespace nemi {

// One action-log row worded for people, as the Settings tab's recent actions
// list it: the chat's wording of the step with the details of its argument
// summary, else the tool's own phrase, and how the call ended.
struct ActionRowWording {
    // The chip beside the words, by how the call ended.
    struct Chip {
        QString title;
        // Only an allowed call's chip names a symbol of its own.
        std::optional<QString> symbol;
        NemiTone tone = NemiTone::info;

        bool operator==(const Chip&) const = default;
    };

    QString symbol;
    QString words;
    ActionDecision::Outcome outcome = ActionDecision::Outcome::allowed;

    static ActionRowWording of(const ActionLogEntry& entry);
    static Chip chip(ActionDecision::Outcome outcome);

    bool operator==(const ActionRowWording&) const = default;
};

} // namespace nemi

#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// How the device decided a tool call or a computer-use step: the word of its
// action-log row, and for approve and deny the answer sent to the service's
// own approval requests.
enum class CallDecision {
    automatic, // ran without asking
    approve,   // approved on a card
    deny,      // denied on a card, or nobody answered the card
    denied,    // computer use was declined for the call's task
    blocked,   // the rules refused it
    refused,   // bad arguments, too late, or nothing here runs it
    cancelled, // stopped before it ran
};

template <>
inline constexpr std::array allCases<CallDecision> = {
    CallDecision::automatic,
    CallDecision::approve,
    CallDecision::deny,
    CallDecision::denied,
    CallDecision::blocked,
    CallDecision::refused,
    CallDecision::cancelled,
};

QString rawValue(CallDecision decision);

} // namespace nemi

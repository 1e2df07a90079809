#pragma once

#include "core/protocol/ComputerAction.h"
#include "core/protocol/ToolCall.h"
#include "core/tools/PolicyDecision.h"
#include "core/tools/RiskTier.h"

#include <QString>

#include <optional>

namespace nemi {

// The device-tool policy's question about a call that computer use judges
// on the screen: asked there, on the step's own card with the step's facts
// (its app, its host, a picture), rather than on a card of its own before
// it, so one yes answers both.
struct PolicyQuestion {
    RiskTier tier = RiskTier::t2;
    // The policy's sentence, when a rule of its own asked (an odd link, a
    // place that starts programs); none when only the tier did.
    std::optional<QString> reason;

    bool operator==(const PolicyQuestion&) const = default;
};

// One decided tool call as the tool router receives it.
struct ToolInvocation {
    ToolCall call;
    std::optional<QString> frontmost; // the front app when the call was decided
    std::optional<ComputerAction> action; // the parsed step of a computer-use call
    // Whether the tool may look at the screen for on-screen targets (desktop
    // icons, a window's close button, a browser control).
    bool screenAllowed = false;
    // The policy's question left for computer use to ask; none when it had none.
    std::optional<PolicyQuestion> policyQuestion;
    // The policy's decision that let the call run, with a card or without:
    // the file tools judge the real paths they take again, and refuse what
    // is stricter now. None for a call the policy did not judge.
    std::optional<PolicyDecision> approved;

    bool operator==(const ToolInvocation&) const = default;
};

} // namespace nemi

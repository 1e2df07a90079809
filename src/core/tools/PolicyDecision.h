#pragma once

#include "core/tools/RiskTier.h"

#include <QString>

#include <optional>

namespace nemi {

// The tool policy's verdict on one device tool call, which a decided call
// carries to the tools that run it.
struct PolicyDecision {
    RiskTier tier = RiskTier::t0;
    // False: the call is refused and never runs.
    bool allow = true;
    // The user approves the call on an approval card first.
    bool needsApproval = false;
    // An approval of the tool may stand for the rest of the task; false means
    // every call asks again.
    bool oncePerTask = false;
    // A sentence for the user and the model, when there is something to say.
    std::optional<QString> reason;

    bool operator==(const PolicyDecision&) const = default;
};

} // namespace nemi

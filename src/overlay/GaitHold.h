#pragma once

#include "core/pet/GaitReadiness.h"

#include <optional>

namespace nemi {

// Lets the renderer hold a gait back while its clips cannot show it yet, but
// only for a while: the engine is held for the time the renderer expects to
// need and 1.5 s more, at least 3 s and at most 12 s, and then goes ahead.
// A new hold starts a new budget.
class GaitHold {
public:
    // rendererHold: what the renderer allows while it holds a gait back;
    // nothing while it does not.
    GaitReadiness readiness(double now, const std::optional<GaitReadiness>& rendererHold);

private:
    std::optional<double> since_;
    std::optional<double> budget_;
};

} // namespace nemi

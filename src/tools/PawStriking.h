#pragma once

#include "core/overlay/StrikeKind.h"
#include "core/pet/StrikeOutcome.h"

#include <QPointF>

#include <memory>

namespace nemi {

class CancelToken;

// The desktop cat tapping a point with its paw before computer use clicks
// there. The computer session calls it from its executor thread for every
// step with a strike kind and sends the step's input when it returns, so the
// real click lands with the paw; without a cat it clicks without one.
class PawStriking {
public:
    virtual ~PawStriking() = default;

    // Blocks until the paw is about to land (hit), or the strike cannot be
    // made (unsupported), the token is cancelled (cancelled) or the time is
    // up (timedOut). `at` is in window-server coordinates (origin at the
    // primary screen's top-left, y down). Called on the GUI thread it answers
    // unsupported at once. Whenever the token is cancelled by the time it
    // returns the answer is cancelled, also after the paw was ready: the
    // caller then sends no input.
    virtual StrikeOutcome strike(QPointF at, StrikeKind kind, double timeout, std::shared_ptr<CancelToken> cancel) = 0;
};

} // namespace nemi

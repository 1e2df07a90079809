#pragma once

#include "core/agent/ApprovalInput.h"

#include <optional>

class QInputEvent;

namespace nemi {

class InputOrigin;

// The input event behind an approval card's press, as the approval rules
// see it: its kind and whether a person's device made it; none without an
// event (a screen reader's press). Asked while the event is handled.
std::optional<ApprovalEvent> approvalEventOf(InputOrigin& origin, const QInputEvent* cause);

} // namespace nemi

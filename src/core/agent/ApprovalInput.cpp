#include "core/agent/ApprovalInput.h"

namespace nemi {

bool ApprovalInput::approveAllowed(bool computerCard, const std::optional<ApprovalEvent>& event)
{
    if (event && event->origin == ApprovalEvent::Origin::ours) {
        return false;
    }
    if (!computerCard) {
        return true;
    }
    if (!event) {
        return false;
    }
    const bool leftClick = event->kind == ApprovalEvent::Kind::leftPress || event->kind == ApprovalEvent::Kind::leftRelease;
    // An event whose source is unknown may be ours, so it approves nothing
    // that needs a real click.
    return leftClick && event->origin == ApprovalEvent::Origin::real;
}

} // namespace nemi

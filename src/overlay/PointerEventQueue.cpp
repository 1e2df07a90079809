#include "overlay/PointerEventQueue.h"

namespace nemi {

void PointerEventQueue::push(const PointerEvent& event)
{
    if (event.kind == PointerEvent::Kind::drag && !pending_.empty()
        && pending_.back().kind == PointerEvent::Kind::drag) {
        pending_.back() = event;
        return;
    }
    pending_.push_back(event);
    if (pending_.size() > capacity) {
        pending_.erase(pending_.begin(), pending_.end() - capacity);
    }
}

std::vector<PointerEvent> PointerEventQueue::takeAll()
{
    std::vector<PointerEvent> taken(pending_.begin(), pending_.end());
    pending_.clear();
    return taken;
}

} // namespace nemi

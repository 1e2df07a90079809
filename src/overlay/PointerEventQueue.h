#pragma once

#include "core/pet/PointerEvent.h"

#include <vector>

namespace nemi {

// Presses, drags and releases on the cat waiting for the next engine step,
// oldest first. Drags in a row collapse into the newest, so a long drag
// between two frames costs one event; at most the newest 64 are kept.
class PointerEventQueue {
public:
    static constexpr std::size_t capacity = 64;

    void push(const PointerEvent& event);

    const std::vector<PointerEvent>& pending() const { return pending_; }
    bool empty() const { return pending_.empty(); }

    // Hands over every waiting event and keeps the storage for the next frame.
    std::vector<PointerEvent> takeAll();
    void clear() { pending_.clear(); }

private:
    std::vector<PointerEvent> pending_;
};

} // namespace nemi

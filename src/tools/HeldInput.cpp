#include "tools/HeldInput.h"

#include "platform/SyntheticEvents.h"

#include <algorithm>

namespace nemi {

HeldInput::Release HeldInput::releasingThrough(std::shared_ptr<SyntheticEvents> events)
{
    return [events = std::move(events)](const Item& item) {
        if (item.kind == Item::Kind::key) {
            events->key(item.code, false);
        } else {
            events->button(static_cast<int>(item.code), false);
        }
    };
}

HeldInput::HeldInput(Release release)
    : release_(std::move(release))
{
}

void HeldInput::pressed(const Item& item)
{
    const std::lock_guard guard(lock_);
    held_.push_back(item);
}

void HeldInput::released(const Item& item)
{
    const std::lock_guard guard(lock_);
    // The latest press of it is the one let go.
    const auto last = std::find(held_.rbegin(), held_.rend(), item);
    if (last != held_.rend()) {
        held_.erase(std::next(last).base());
    }
}

void HeldInput::releaseAll()
{
    std::vector<Item> held;
    {
        const std::lock_guard guard(lock_);
        held.swap(held_);
    }
    std::for_each(held.rbegin(), held.rend(), release_);
}

} // namespace nemi

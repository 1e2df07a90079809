#include "tools/HeldInput.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace nemi {

namespace {

std::optional<PointerButton> pointerButton(std::uint16_t number)
{
    switch (number) {
    case 0:
        return PointerButton::left;
    case 1:
        return PointerButton::right;
    case 2:
        return PointerButton::middle;
    default:
        return std::nullopt;
    }
}

} // namespace

HeldInput::Item HeldInput::Item::button(PointerButton button)
{
    switch (button) {
    case PointerButton::left:
        return {Kind::button, 0};
    case PointerButton::right:
        return {Kind::button, 1};
    case PointerButton::middle:
        return {Kind::button, 2};
    }
    return {Kind::button, 0};
}

void HeldInput::pressed(const Item& item)
{
    const std::lock_guard guard(lock_);
    std::erase(held_, item);
    held_.push_back(item);
}

void HeldInput::released(const Item& item)
{
    const std::lock_guard guard(lock_);
    std::erase(held_, item);
}

bool HeldInput::holds(const Item& item) const
{
    const std::lock_guard guard(lock_);
    return std::ranges::find(held_, item) != held_.end();
}

std::vector<HeldInput::Item> HeldInput::takeAll()
{
    const std::lock_guard guard(lock_);
    return std::exchange(held_, {});
}

void HeldInput::releaseAll(InputSynth& input)
{
    const std::vector<Item> held = takeAll();
    for (auto item = held.rbegin(); item != held.rend(); ++item) {
        if (item->kind == Item::Kind::key) {
            input.key(item->code, false, {});
        } else if (const std::optional<PointerButton> button = pointerButton(item->code)) {
            input.mouseButton(*button, false, input.location(), 1, {});
        }
    }
}

} // namespace nemi

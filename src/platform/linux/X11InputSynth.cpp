#include "platform/linux/X11InputSynth.h"

#include "core/policy/KeyTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace nemi {

namespace {

// The modifier each of the modifier keys' codes holds, both hands.
std::optional<KeyModifier> modifierOf(std::uint16_t code)
{
    switch (code) {
    case 56:
    case 60:
        return KeyModifier::shift;
    case 59:
    case 62:
        return KeyModifier::ctrl;
    case 58:
    case 61:
        return KeyModifier::alt;
    case 55:
    case 54:
        return KeyModifier::cmd;
    default:
        return std::nullopt;
    }
}

std::uint32_t keysymOf(KeyModifier modifier, bool onKey)
{
    switch (modifier) {
    case KeyModifier::shift:
        return 0xFFE1; // Shift_L
    case KeyModifier::ctrl:
        return 0xFFE3; // Control_L
    case KeyModifier::alt:
        return onKey ? 0xFE03 : 0xFFE9; // ISO_Level3_Shift, Alt_L
    case KeyModifier::cmd:
        return 0xFFEB; // Super_L
    }
    return 0;
}

int buttonNumber(PointerButton button)
{
    switch (button) {
    case PointerButton::left:
        return 1;
    case PointerButton::middle:
        return 2;
    case PointerButton::right:
        return 3;
    }
    return 1;
}

} // namespace

X11InputSynth::X11InputSynth(std::shared_ptr<SyntheticEvents> events, KeyCodes keyCodes)
    : events_(std::move(events))
    , keyCodes_(std::move(keyCodes))
{
}

GlobalPoint X11InputSynth::location()
{
    return events_->pointer().value_or(GlobalPoint{});
}

void X11InputSynth::withFlags(const Flags& flags, Target target, const std::function<void()>& send)
{
    std::set<KeyModifier> held;
    for (const std::uint16_t code : modifierKeys_) {
        held.insert(*modifierOf(code));
    }
    std::vector<std::uint32_t> pressed;
    for (const KeyModifier modifier : KeyTable::pressOrder()) {
        if (flags.contains(modifier) && !held.contains(modifier)) {
            pressed.push_back(keysymOf(modifier, target == Target::key));
            events_->key(pressed.back(), true);
        }
    }
    send();
    for (auto keysym = pressed.rbegin(); keysym != pressed.rend(); ++keysym) {
        events_->key(*keysym, false);
    }
}

void X11InputSynth::key(std::uint16_t code, bool down, const Flags& flags)
{
    const std::optional<std::uint8_t> keycode = keyCodes_(code);
    if (!keycode) {
        return;
    }
    const std::lock_guard lock(lock_);
    // A modifier key counts as held from its press to its release.
    if (modifierOf(code)) {
        if (down) {
            modifierKeys_.insert(code);
        } else {
            modifierKeys_.erase(code);
        }
    }
    withFlags(flags, Target::key, [&] { events_->keyCode(*keycode, down); });
}

void X11InputSynth::mouseMove(GlobalPoint to, std::optional<PointerButton>, const Flags& flags)
{
    // The server knows which buttons are down: a move while one is is a drag.
    const std::lock_guard lock(lock_);
    withFlags(flags, Target::pointer, [&] { events_->moveTo(to); });
}

void X11InputSynth::moveOnto(GlobalPoint at)
{
    const std::optional<GlobalPoint> now = events_->pointer();
    if (!now || std::lround(now->x) != std::lround(at.x) || std::lround(now->y) != std::lround(at.y)) {
        events_->moveTo(at);
    }
}

void X11InputSynth::mouseButton(PointerButton button, bool down, GlobalPoint at, int, const Flags& flags)
{
    // X counts clicks itself, from the presses' times and places.
    const std::lock_guard lock(lock_);
    moveOnto(at);
    withFlags(flags, Target::pointer, [&] { events_->button(buttonNumber(button), down); });
}

void X11InputSynth::scroll(int vertical, int horizontal, GlobalPoint at, const Flags& flags)
{
    const std::lock_guard lock(lock_);
    moveOnto(at);
    withFlags(flags, Target::pointer, [&] {
        const auto click = [this](int button) {
            events_->button(button, true);
            events_->button(button, false);
        };
        // Positive is up and left.
        if (vertical != 0) {
            click(vertical > 0 ? 4 : 5);
        }
        if (horizontal != 0) {
            click(horizontal > 0 ? 6 : 7);
        }
    });
}

void X11InputSynth::typeUnicode(const QString& text, const Flags& flags)
{
    const std::lock_guard lock(lock_);
    withFlags(flags, Target::key, [&] {
        for (const char32_t character : text.toStdU32String()) {
            events_->type(character);
        }
    });
}

void X11InputSynth::stepEnded()
{
    events_->returnSpareKeys();
}

} // namespace nemi

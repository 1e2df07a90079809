#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace nemi {

// What the approval rules need to know of the input event being handled.
struct ApprovalEvent {
    enum class Kind { leftPress, leftRelease, key, other };
    // Where it came from: a person's device, Nemi's own synthetic input, or
    // unknown when the source could not be read.
    enum class Origin { real, ours, unknown };

    Kind kind = Kind::other;
    Origin origin = Origin::unknown;
};

// The keyboard and click rules of an approval card. Keys are the abstract
// key ids the rest of the system uses; the X11 layer maps real keys to them.
struct ApprovalInput {
    // Return and keypad Enter.
    static constexpr std::array<std::uint16_t, 2> returnKeyCodes{36, 76};
    static constexpr std::uint16_t escapeKeyCode = 53;

    // Whether approve may act on this event. Nemi's own input never approves.
    // A click-only card (computer use, high risk) approves only on a left
    // press or release that surely came from a person.
    static bool approveAllowed(bool computerCard, const std::optional<ApprovalEvent>& event);
};

} // namespace nemi

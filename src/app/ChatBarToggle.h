#pragma once

#include "core/app/CatTapRule.h"

#include <cstdint>
#include <optional>

namespace nemi {

class ChatBarPort;
class Timers;

// Opens the chat bar when it is closed and closes it when it is open, for
// the chat chord (every press) and a tap on the cat (bounces dropped).
class ChatBarToggle {
public:
    // Both outlive this object.
    ChatBarToggle(ChatBarPort& chat, const Timers& clock);

    // pressTime: the window server's time of the chord's key press.
    void toggle(std::optional<std::uint32_t> pressTime);
    void catTapped();

private:
    ChatBarPort& chat_;
    const Timers& clock_;
    CatTapRule taps_;
};

} // namespace nemi

#pragma once

#include "core/app/CatTapRule.h"

namespace nemi {

class ChatBarPanel;
class Timers;

// Opens the chat bar when it is closed and closes it when it is open, for
// the chat chord (every press) and a tap on the cat (bounces dropped).
class ChatBarToggle {
public:
    // Both outlive this object.
    ChatBarToggle(ChatBarPanel& chat, const Timers& clock);

    void toggle();
    void catTapped();

private:
    ChatBarPanel& chat_;
    const Timers& clock_;
    CatTapRule taps_;
};

} // namespace nemi

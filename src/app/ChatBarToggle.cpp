#include "app/ChatBarToggle.h"

#include "app/ChatBarPanel.h"
#include "platform/Timers.h"

#include <chrono>

namespace nemi {

ChatBarToggle::ChatBarToggle(ChatBarPanel& chat, const Timers& clock) : chat_(chat), clock_(clock) {}

void ChatBarToggle::toggle()
{
    if (chat_.isOpen()) {
        chat_.hide();
    } else {
        chat_.show();
    }
}

void ChatBarToggle::catTapped()
{
    const std::chrono::duration<double> now = clock_.now().time_since_epoch();
    if (taps_.accept(now.count())) {
        toggle();
    }
}

} // namespace nemi

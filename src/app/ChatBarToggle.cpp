#include "app/ChatBarToggle.h"

#include "model/ports/ChatBarPort.h"
#include "platform/Timers.h"

#include <chrono>

namespace nemi {

ChatBarToggle::ChatBarToggle(ChatBarPort& chat, const Timers& clock) : chat_(chat), clock_(clock) {}

void ChatBarToggle::toggle(std::optional<std::uint32_t> pressTime)
{
    if (chat_.isOpen()) {
        chat_.hide();
    } else {
        chat_.show(pressTime);
    }
}

void ChatBarToggle::catTapped()
{
    const std::chrono::duration<double> now = clock_.now().time_since_epoch();
    if (taps_.accept(now.count())) {
        toggle(std::nullopt);
    }
}

} // namespace nemi

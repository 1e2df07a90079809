#pragma once

#include <cstdint>
#include <optional>

namespace nemi {

// The chat bar as the menu, the cat's tap and the chat chord open and close
// it. Main thread only.
class ChatBarPort {
public:
    virtual ~ChatBarPort() = default;

    // Opens the bar beside the cat, ready to type into, or puts the keyboard
    // back into its field when it is open. pressTime: the window server's
    // time of the key press that asked for it, when a hot key did; a window
    // manager gives the keyboard only to a window asked for after the
    // person's last input elsewhere.
    virtual void show(std::optional<std::uint32_t> pressTime) = 0;
    // Showing or shown, not hiding or hidden.
    virtual bool isOpen() const = 0;
    virtual void hide() = 0;
};

} // namespace nemi

#pragma once

#include "model/ports/ChatBarPort.h"

namespace nemi {

// The chat bar as the cat's tap and the chat chord toggle it. Main thread only.
class ChatBarPanel : public ChatBarPort {
public:
    // Showing or shown, not hiding or hidden.
    virtual bool isOpen() const = 0;
    virtual void hide() = 0;
};

} // namespace nemi

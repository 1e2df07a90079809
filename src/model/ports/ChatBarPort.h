#pragma once

namespace nemi {

// The chat bar as the menu opens it. Main thread only.
class ChatBarPort {
public:
    virtual ~ChatBarPort() = default;

    // Opens the bar beside the cat, ready to type into.
    virtual void show() = 0;
};

} // namespace nemi

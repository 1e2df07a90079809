#pragma once

#include <functional>

namespace nemi {

// Tells when the pointer moved anywhere on the desktop, over any window,
// pressed or not. Bursts of motion may arrive as one call.
class PointerMotion {
public:
    virtual ~PointerMotion() = default;
    virtual void setOnMotion(std::function<void()> onMotion) = 0;
};

} // namespace nemi

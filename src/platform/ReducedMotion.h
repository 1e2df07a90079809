#pragma once

namespace nemi {

// The person's accessibility wish for less motion. Cheap enough to ask every
// frame, and a change in the desktop's settings applies from the next call.
class ReducedMotion {
public:
    virtual ~ReducedMotion() = default;
    virtual bool reducesMotion() const = 0;
};

} // namespace nemi

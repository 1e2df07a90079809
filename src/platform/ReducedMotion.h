#pragma once

namespace nemi {

// The person's accessibility wish for less motion, read on every call so a
// change in the desktop's settings applies at once.
class ReducedMotion {
public:
    virtual ~ReducedMotion() = default;
    virtual bool reducesMotion() const = 0;
};

} // namespace nemi

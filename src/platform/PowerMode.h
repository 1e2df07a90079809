#pragma once

namespace nemi {

// Whether the system asks programs to save power, which caps the frame rate.
class PowerMode {
public:
    virtual ~PowerMode() = default;
    virtual bool isLowPowerMode() const = 0;
};

} // namespace nemi

#pragma once

#include "platform/PowerMode.h"
#include "platform/ReducedMotion.h"

namespace nemi::test {

class FakeReducedMotion final : public ReducedMotion {
public:
    bool reduces = false;
    bool reducesMotion() const override { return reduces; }
};

class FakePowerMode final : public PowerMode {
public:
    bool lowPower = false;
    bool isLowPowerMode() const override { return lowPower; }
};

} // namespace nemi::test

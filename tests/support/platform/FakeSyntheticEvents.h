#pragma once

#include "platform/SyntheticEvents.h"

namespace nemi::test {

// A source of synthetic input that sends nothing: the test says which
// devices it names and whether it is sending, so that input of any device
// can be made to look like a person's or like ours.
class FakeSyntheticEvents final : public SyntheticEvents {
public:
    bool key(std::uint32_t, bool) override { return false; }
    bool type(char32_t) override { return false; }
    bool button(int, bool) override { return false; }
    bool moveTo(GlobalPoint) override { return false; }
    bool inFlight() const override { return sending; }
    std::optional<Devices> devices() const override { return named; }

    bool sending = false;
    std::optional<Devices> named;
};

} // namespace nemi::test

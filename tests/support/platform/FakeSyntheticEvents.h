#pragma once

#include "platform/SyntheticEvents.h"

namespace nemi::test {

// A source of synthetic input that sends nothing: the test says whether it
// is sending, so that input of any device can be made to look like ours.
class FakeSyntheticEvents final : public SyntheticEvents {
public:
    bool key(std::uint32_t, bool) override { return false; }
    bool keyCode(std::uint8_t, bool) override { return false; }
    bool type(char32_t) override { return false; }
    void returnSpareKeys() override {}
    std::set<std::uint8_t> lentKeys() const override { return {}; }
    bool button(int, bool) override { return false; }
    bool moveTo(GlobalPoint) override { return false; }
    std::optional<GlobalPoint> pointer() override { return std::nullopt; }
    bool inFlight() const override { return sending; }

    bool sending = false;
};

} // namespace nemi::test

#pragma once

#include "platform/InputOrigin.h"

namespace nemi::test {

// Says the same origin of every mouse event, and of every key, until the
// test changes it.
class FakeInputOrigin final : public InputOrigin {
public:
    Source ofMouse(const QMouseEvent&) override { return mouse; }
    Source ofKey(const QKeyEvent&) override { return key; }
    void watchKeys(bool on) override { watching = on; }

    Source mouse = Source::person;
    Source key = Source::person;
    bool watching = false;
};

} // namespace nemi::test

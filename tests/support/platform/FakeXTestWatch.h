#pragma once

#include "platform/linux/XTestWatch.h"

namespace nemi::test {

// What the X server would tell of XTest's input, as the test says. Unless
// told otherwise it knows everything and nothing came through XTest, so
// input the test sends through XTest reads as a person's; given the server's
// own watch, it answers as that one does.
class FakeXTestWatch final : public XTestWatch {
public:
    bool catchUp() override { return server ? server->catchUp() : watching; }
    bool isXTestDevice(int device) const override
    {
        return server ? server->isXTestDevice(device) : everyDeviceIsXTest;
    }
    bool wasFaked(const Input& input) const override { return server && server->wasFaked(input); }

    bool watching = true;
    bool everyDeviceIsXTest = false;
    XTestWatch* server = nullptr;
};

} // namespace nemi::test

#pragma once

#include "platform/Compositor.h"

namespace nemi::test {

// A compositing manager that starts and stops when the test says.
class FakeCompositor final : public Compositor {
public:
    bool isRunning() const override { return running_; }

    void setRunning(bool running)
    {
        if (running == running_) {
            return;
        }
        running_ = running;
        Q_EMIT runningChanged(running);
    }

private:
    bool running_ = false;
};

} // namespace nemi::test

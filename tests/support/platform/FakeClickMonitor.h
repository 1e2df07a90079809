#pragma once

#include "platform/ClickMonitor.h"

namespace nemi::test {

// Presses anywhere on the desktop, when the test makes them.
class FakeClickMonitor final : public ClickMonitor {
public:
    void setOnPress(std::function<void(QPoint global)> onPress) override { onPress_ = std::move(onPress); }

    void press(QPoint global)
    {
        if (onPress_) {
            onPress_(global);
        }
    }

private:
    std::function<void(QPoint global)> onPress_;
};

} // namespace nemi::test

#pragma once

#include "overlay/PointerMotion.h"

#include <memory>

namespace nemi::test {

// Pointer motion that the test reports by hand; the handle outlives the source.
class ManualPointerMotion final : public PointerMotion {
public:
    struct Handle {
        std::function<void()> onMotion;
        void move() const
        {
            if (onMotion) {
                onMotion();
            }
        }
    };

    explicit ManualPointerMotion(std::shared_ptr<Handle> handle)
        : handle_(std::move(handle))
    {
    }
    ~ManualPointerMotion() override { handle_->onMotion = nullptr; }

    void setOnMotion(std::function<void()> onMotion) override { handle_->onMotion = std::move(onMotion); }

private:
    std::shared_ptr<Handle> handle_;
};

} // namespace nemi::test

#pragma once

#include "platform/PictureWindow.h"

#include <memory>

namespace nemi::test {

// Picture windows that count the pictures their windows show, over the
// picture windows that really show them.
class CountingPictureWindows final : public PictureWindows {
public:
    explicit CountingPictureWindows(PictureWindows& inner)
        : inner_(inner)
    {
    }

    std::unique_ptr<PictureWindow> open(QWindow& window) override
    {
        auto opened = inner_.open(window);
        return opened ? std::make_unique<Window>(std::move(opened), presented) : nullptr;
    }

    // Shared with every window opened, which may outlive this.
    std::shared_ptr<int> presented = std::make_shared<int>(0);

private:
    class Window final : public PictureWindow {
    public:
        Window(std::unique_ptr<PictureWindow> inner, std::shared_ptr<int> presented)
            : inner_(std::move(inner))
            , presented_(std::move(presented))
        {
        }

        void setGeometry(const QRect& rect) override { inner_->setGeometry(rect); }
        void setVisible(bool visible) override { inner_->setVisible(visible); }
        QImage& beginPicture() override { return inner_->beginPicture(); }
        void present(const QRect& changed) override
        {
            ++*presented_;
            inner_->present(changed);
        }

    private:
        std::unique_ptr<PictureWindow> inner_;
        std::shared_ptr<int> presented_;
    };

    PictureWindows& inner_;
};

} // namespace nemi::test

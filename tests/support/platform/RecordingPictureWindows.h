#pragma once

#include "platform/PictureWindow.h"

#include <array>
#include <memory>
#include <vector>

namespace nemi::test {

// Picture windows that remember where they were put and what they showed.
// Like the real ones, a window draws into a few pictures in turn, each left
// with what was drawn into it before.
class RecordingPictureWindows final : public PictureWindows {
public:
    struct Record {
        QRect geometry;
        bool visible = true;
        bool closed = false;
        // Copies of the pictures shown, and what each said had changed.
        std::vector<QImage> shown;
        std::vector<QRect> changed;
    };

    std::unique_ptr<PictureWindow> open(QWindow&) override
    {
        opened.push_back(std::make_shared<Record>());
        return std::make_unique<Window>(opened.back());
    }

    std::vector<std::shared_ptr<Record>> opened;

private:
    class Window final : public PictureWindow {
    public:
        explicit Window(std::shared_ptr<Record> record)
            : record_(std::move(record))
        {
        }
        ~Window() override { record_->closed = true; }

        void setGeometry(const QRect& rect) override { record_->geometry = rect; }
        void setVisible(bool visible) override { record_->visible = visible; }

        QImage& beginPicture() override
        {
            QImage& picture = pictures_[next_];
            if (picture.size() != record_->geometry.size()) {
                picture = QImage(record_->geometry.size(), QImage::Format_ARGB32_Premultiplied);
                picture.fill(Qt::transparent);
            }
            return picture;
        }

        void present(const QRect& changed) override
        {
            record_->shown.push_back(pictures_[next_].copy());
            record_->changed.push_back(changed);
            next_ = (next_ + 1) % pictures_.size();
        }

    private:
        std::shared_ptr<Record> record_;
        std::array<QImage, 2> pictures_;
        std::size_t next_ = 0;
    };
};

} // namespace nemi::test

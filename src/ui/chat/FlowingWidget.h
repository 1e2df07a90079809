#pragma once

#include <QWidget>

#include <algorithm>

namespace nemi {

// A widget whose height follows its width, and which lays its parts out
// again whenever it is resized.
class FlowingWidget : public QWidget {
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override
    {
        const int width = std::max(this->width(), 1);
        return {width, heightForWidth(width)};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layOut();
    }

    virtual void layOut() = 0;
};

} // namespace nemi

#pragma once

#include "platform/Timers.h"

#include <QObject>

#include <chrono>
#include <optional>

class QWidget;

namespace nemi {

class DesignContext;

// Redraws a view of decorative motion that follows the wall clock, at most
// 30 times a second on the design's timers, only while the view is shown
// and motion is welcome. Under reduced motion no timer runs: a turn to it
// stops the ticks at the next one. The person's setting gives no notice
// when it turns back, so the ticks resume at the view's next show or
// repaint, whatever its cause. The view owns its ticker; gone, it leaves no
// timer behind.
class FrameTicker final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds frameInterval{34};

    // The view outlives the ticker.
    FrameTicker(const DesignContext& design, QWidget& view);
    ~FrameTicker() override;

    bool isTicking() const { return frame_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void stop();

    const DesignContext& design_;
    QWidget& view_;
    std::optional<Timers::Token> frame_;
};

} // namespace nemi

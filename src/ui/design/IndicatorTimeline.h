#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

namespace nemi {

class DesignContext;

// Redraws an animated indicator at most 30 times a second while it is
// shown, and tells it the clock's time; under reduced motion there is no
// time and nothing redraws, but it looks four times a second whether motion
// is back, so an indicator on screen starts moving again by itself.
class IndicatorTimeline final : public QObject {
public:
    IndicatorTimeline(const DesignContext& design, QWidget& view);

    // The time to draw with now.
    std::optional<double> time() const;
    // Runs only while the view asks for it and is visible.
    void setRunning(bool running);
    // Whether it redraws the view as the clock moves.
    bool isMoving() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void tick();

    const DesignContext& design_;
    QWidget& view_;
    QTimer ticks_;
    bool wanted_ = true;
    bool moving_ = false;
};

} // namespace nemi

#pragma once

#include "core/design/NemiExpression.h"
#include "ui/design/FrameTicker.h"

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <functional>

namespace nemi {

class DesignContext;

// The brand mark floating gently up and down: 5 points either way once
// every 3.2 s, in step with the wall clock so that every floating mark is at
// the same height at the same moment. It redraws on a FrameTicker: at most
// 30 times a second, and only while it is shown and motion is welcome;
// under reduced motion it stands still and no timer runs. The picture comes
// from the design's mark cache, so a redraw only copies it. The widget keeps
// room above and below the mark for the float.
class Bobbing final : public QWidget {
    Q_OBJECT

public:
    using WallClock = std::function<QDateTime()>;

    static constexpr double amplitude = 5;
    static constexpr double period = 3.2;
    static constexpr std::chrono::milliseconds frameInterval = FrameTicker::frameInterval;

    Bobbing(const DesignContext& design, NemiExpression expression, QString accessibilityLabel, double side,
        QWidget* parent = nullptr, WallClock clock = &QDateTime::currentDateTimeUtc);

    // The float at t seconds since 1 January 2001, 00:00 UTC (down is positive).
    static double offset(double t);

    const QString& accessibilityLabel() const { return label_; }
    // Where the mark is drawn now.
    QRectF markRect() const;
    bool isFloating() const { return ticker_.isTicking(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    NemiExpression expression_;
    QString label_;
    double side_;
    WallClock clock_;
    FrameTicker ticker_;
};

} // namespace nemi

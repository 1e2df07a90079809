#pragma once

#include "core/cats/ClipsWatch.h"
#include "core/design/ColorScheme.h"
#include "ui/design/FrameTicker.h"

#include <QDateTime>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <functional>

namespace nemi {

class DesignContext;

// A ball of yarn that rocks and bounces while the clips are made, in step
// with the wall clock so every ball on screen moves together. The ball is
// drawn once into a picture (again only when its size, pixel ratio or
// scheme changes); each tick only turns and moves that picture. It ticks on
// a FrameTicker: at most 30 times a second, only while shown and while
// motion is welcome; under reduced motion it stands upright and at rest and
// no timer runs. Decoration only: never spoken.
class YarnBall final : public QWidget {
    Q_OBJECT

public:
    using WallClock = std::function<QDateTime()>;

    static constexpr std::chrono::milliseconds frameInterval = FrameTicker::frameInterval;

    explicit YarnBall(
        const DesignContext& design, QWidget* parent = nullptr, WallClock clock = &QDateTime::currentDateTimeUtc);

    // Where the ball is now: at rest under reduced motion.
    YarnBallMotion::Pose pose() const;
    bool isMoving() const { return ticker_.isTicking(); }
    // How often the ball itself has been drawn.
    int drawings() const { return drawings_; }

    // The ball itself, unturned, in the centred square of the smaller side.
    static void drawBall(QPainter& painter, const QSizeF& canvas, ColorScheme scheme);
    // The ball drawn into a picture of that size at that pixel ratio.
    static QImage picture(const QSizeF& canvas, double pixelRatio, ColorScheme scheme);
    // A frame: the picture turned about the canvas's centre, then moved.
    static void paintFrame(QPainter& painter, const QImage& picture, const QSizeF& canvas, YarnBallMotion::Pose pose);

    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    WallClock clock_;
    FrameTicker ticker_;
    QImage picture_;
    ColorScheme pictureScheme_ = ColorScheme::light;
    int drawings_ = 0;
};

} // namespace nemi

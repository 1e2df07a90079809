#pragma once

#include "core/design/NemiMotion.h"
#include "ui/design/MotionTimeline.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace nemi {

class DesignContext;

// The picture of a view's old look, laid over the view while it fades out;
// it takes no clicks and screen readers skip it.
class FadingLook final : public QWidget {
    Q_OBJECT

public:
    FadingLook(QPixmap picture, QWidget& view);

    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    double opacity_ = 1;
};

// Shows a change of a view's look (a state that changes its colours, its
// badge, what stands in it) as a cross-fade along a motion: a picture of the
// old look lies over the view and fades out as the new one shows through.
// A change made while one fades takes the blend as its old look. A view not
// on screen changes at once. Runs on the design's timers; under reduced
// motion it is the short cross-fade. GUI thread only; the view outlives it.
class LookCrossfade {
public:
    LookCrossfade(const DesignContext& design, QWidget& view, NemiMotion motion);
    ~LookCrossfade();
    LookCrossfade(const LookCrossfade&) = delete;
    LookCrossfade& operator=(const LookCrossfade&) = delete;

    // Pictures the view as it is, runs the change, and fades the picture.
    void change(const std::function<void()>& apply);
    void change(const std::function<void()>& apply, NemiMotion motion);
    // Along a curve the caller chose.
    void change(const std::function<void()>& apply, const MotionCurve& curve);

    // The old look over the view while it fades, else null.
    const FadingLook* fading() const { return picture_; }
    bool isMoving() const { return timeline_.isRunning(); }

private:
    void clear();

    const DesignContext& design_;
    QWidget& view_;
    NemiMotion motion_;
    MotionTimeline timeline_;
    QPointer<FadingLook> picture_;
};

} // namespace nemi

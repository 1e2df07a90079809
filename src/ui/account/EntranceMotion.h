#pragma once

#include "core/design/NemiMotion.h"
#include "ui/design/MotionTimeline.h"

#include <QPointer>

class QWidget;

namespace nemi {

class DesignContext;
class TransitionEffect;

// How a part of a view comes and goes: it grows from nine tenths of its size
// about its centre as it fades in, and shrinks as it fades out, on the
// view's motion; under reduced motion it only fades. Its room opens the
// moment it comes and closes once it has gone, as the layout sees it shown
// or hidden. Runs on the design's timers.
class EntranceMotion {
public:
    EntranceMotion(const DesignContext& design, QWidget& target, NemiMotion motion);

    // Comes or goes from wherever it is, so a change of mind turns it round.
    void setShown(bool shown);
    // Without motion, as a view starts.
    void setShownAtOnce(bool shown);
    // Where it is going.
    bool isShown() const { return shown_; }
    bool isMoving() const { return timeline_.isRunning(); }

private:
    void setPresence(double presence);

    const DesignContext& design_;
    QPointer<QWidget> target_;
    NemiMotion motion_;
    MotionTimeline timeline_;
    // Made only while the target moves; at rest it draws directly.
    QPointer<TransitionEffect> effect_;
    bool shown_ = true;
    double presence_ = 1;
};

} // namespace nemi

#pragma once

#include "core/design/NemiMotion.h"
#include "ui/design/MotionTimeline.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace nemi {

class DesignContext;
class TransitionEffect;

// How a part of a view comes and goes: it grows from nine tenths of its size
// about its centre as it fades in, and shrinks as it fades out, on the
// view's motion; under reduced motion it only fades. A part that only fades
// does so under any setting. Its room opens the moment it comes and closes
// once it has gone, as the layout sees it shown or hidden. Runs on the
// design's timers.
class EntranceMotion {
public:
    enum class Look { growsAndFades, fades };

    EntranceMotion(const DesignContext& design, QWidget& target, NemiMotion motion, Look look = Look::growsAndFades);

    // Comes or goes from wherever it is, so a change of mind turns it round.
    void setShown(bool shown);
    // Without motion, as a view starts.
    void setShownAtOnce(bool shown);
    // Where it is going.
    bool isShown() const { return shown_; }
    bool isMoving() const { return timeline_.isRunning(); }
    // How far in it is, from 0 (gone) to 1 (all there); a spring passes 1.
    double presence() const { return presence_; }

    // Runs once it has gone all the way out (not when it was hidden at
    // once); it may delete the target and this motion.
    std::function<void()> onGone;

    // A part that has just been put in its view comes in along the motion;
    // the part owns its motion.
    static void bringIn(const DesignContext& design, QWidget& part, NemiMotion motion, Look look = Look::growsAndFades);
    // Takes a part out of its view along the motion and deletes it once
    // gone; the part owns its motion meanwhile, and takes no more input. A
    // part not on screen goes at once.
    static void retire(const DesignContext& design, QWidget* part, NemiMotion motion, Look look = Look::growsAndFades);

private:
    void setPresence(double presence);

    const DesignContext& design_;
    QPointer<QWidget> target_;
    NemiMotion motion_;
    Look look_;
    MotionTimeline timeline_;
    // Made only while the target moves; at rest it draws directly.
    QPointer<TransitionEffect> effect_;
    bool shown_ = true;
    double presence_ = 1;
};

} // namespace nemi

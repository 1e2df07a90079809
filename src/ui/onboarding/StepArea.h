#pragma once

#include "ui/design/MotionTimeline.h"

#include <QWidget>

class QScrollArea;

namespace nemi {

class DesignContext;

// Where the card shows its current step: the step's view centred on a page
// that scrolls when the view is taller than the area (its bars never show).
// A new step replaces the page with a move: the arriving page fades in while
// it slides in from the trailing edge on a move forward and from the leading
// edge on a move back (by the layout direction), and the leaving page fades
// out where it is; under reduced motion both only fade. A move that starts
// while one runs ends that one at once.
class StepArea final : public QWidget {
    Q_OBJECT

public:
    enum class Move { forward, back };

    StepArea(const DesignContext& design, QWidget* parent = nullptr);

    // The first step's view, shown at once.
    void setStep(QWidget* view);
    // Moves to the step's view: on a spring (0.5 s, 0.7 damped), or the
    // design's cross-fade under reduced motion.
    void moveTo(QWidget* view, Move move);

    // The current step's view and the page around it.
    QWidget* step() const { return step_; }
    QScrollArea* page() const { return page_; }
    // The page on its way out; none once the move ends.
    QScrollArea* leavingPage() const { return leaving_; }
    bool isMoving() const { return motion_.isRunning(); }
    // The arriving page's opacity now; 1 when no move runs.
    double arrivingOpacity() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* pageFor(QWidget* view);
    void place(QScrollArea* page, double x);
    void endMove();

    const DesignContext& design_;
    MotionTimeline motion_;
    QWidget* step_ = nullptr;
    QScrollArea* page_ = nullptr;
    QScrollArea* leaving_ = nullptr;
};

} // namespace nemi

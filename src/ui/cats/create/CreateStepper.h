#pragma once

#include "core/cats/CreateStep.h"

#include <QWidget>

#include <array>
#include <memory>

namespace nemi {

class DesignContext;
class LookCrossfade;

// One step's pill in the stepper: a check once done, else the step's
// number in a small circle, and its title; the current step's pill is on
// the brand gradient. A change of state morphs (a crossfade under reduced
// motion).
class StepPill final : public QWidget {
    Q_OBJECT

public:
    StepPill(const DesignContext& design, CreateStep step, QWidget* parent = nullptr);
    ~StepPill() override;

    CreateStep step() const { return step_; }
    CreateFlow::PillState state() const { return state_; }
    void setState(CreateFlow::PillState state);
    // The old state's look while it fades, else null.
    const QWidget* fadingLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    CreateStep step_;
    CreateFlow::PillState state_ = CreateFlow::PillState::upcoming;
    std::unique_ptr<LookCrossfade> look_;
};

// The Create tab's header: the three steps' pills sharing one row. A screen
// reader hears it as one element, "Step 2 of 3: Pick poses".
class CreateStepper final : public QWidget {
    Q_OBJECT

public:
    explicit CreateStepper(const DesignContext& design, QWidget* parent = nullptr);

    void setCurrent(CreateStep current, bool finished);
    const std::array<StepPill*, 3>& pills() const { return pills_; }

private:
    std::array<StepPill*, 3> pills_{};
};

} // namespace nemi

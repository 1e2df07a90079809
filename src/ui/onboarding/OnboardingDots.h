#pragma once

#include "ui/design/MotionTimeline.h"

#include <QWidget>

#include <vector>

namespace nemi {

class DesignContext;

// Where the card is in its steps: one small capsule per step, the current
// one wide and in the selected gradient, the others dots in the muted ink.
// A new position morphs the widths across. Read as one element: "Step 2 of
// 6: Sign in".
class OnboardingDots final : public QWidget {
    Q_OBJECT

public:
    static constexpr double dot = 8;
    static constexpr double wide = 24;
    static constexpr double spacing = 8;

    explicit OnboardingDots(const DesignContext& design, QWidget* parent = nullptr);

    // The current index of so many steps, and what a screen reader says of it.
    void setPosition(int index, int count, const QString& label);
    const QString& spokenLabel() const { return label_; }

    // Each capsule as drawn now, leading first.
    std::vector<QRectF> capsules() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // How wide a capsule is: the share of the way to wide.
    double widthShare(int capsule) const;

    const DesignContext& design_;
    MotionTimeline motion_;
    int count_ = 0;
    int index_ = 0;
    int from_ = 0;
    double progress_ = 1;
    QString label_;
};

} // namespace nemi

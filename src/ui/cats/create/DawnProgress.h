#pragma once

#include "ui/design/MotionValue.h"

#include <QWidget>

namespace nemi {

class DesignContext;

// The watch step's progress bar: a capsule track 14 points high with a
// dawn-gradient fill that slides, with the settle motion on the design's
// timers, to the fraction given. Any value is taken: not a number draws empty, values past either
// end clamp. A screen reader hears "Progress" and the whole percent.
class DawnProgress final : public QWidget {
    Q_OBJECT

public:
    DawnProgress(const DesignContext& design, double value, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    // The fraction drawn now, on its way to the value's.
    double shownFraction() const { return shown_.value(); }
    // The fill's width at the fraction drawn now.
    double fillWidth() const;
    QString spokenValue() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    double value_;
    MotionValue shown_;
};

} // namespace nemi

#pragma once

#include "platform/Timers.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace nemi {

class ApprovalState;
class DesignContext;

// The card's countdown: a ring that empties as the card's time runs out and
// the words "Auto-deny in 12 s", both turning to the warning colour in the
// last ten seconds. Its digits keep their places as they count. Redrawn four
// times a second, once a second when motion is reduced, on the design's
// clock.
class ApprovalCountdownView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double urgentSeconds = 10;

    ApprovalCountdownView(const DesignContext& design, const ApprovalState& state, QWidget* parent = nullptr);
    ~ApprovalCountdownView() override;

    // Seconds left now, never below 0.
    double remaining() const;
    bool isUrgent() const { return remaining() <= urgentSeconds; }
    // The share of the ring still drawn, 0 to 1.
    double fraction() const;
    QString label() const;

    QRectF ringRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    const DesignContext& design_;
    const ApprovalState& state_;
    std::optional<Timers::Token> tick_;
};

} // namespace nemi

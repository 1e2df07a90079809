#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace nemi {

class DesignContext;

// The on/off switch of settings rows: a capsule track whose round knob
// slides across with a spring (or cross-fades under reduced motion), filled
// when on and bordered when off. Its title is only spoken: callers put their
// visible label beside it. The whole 52 x 44 area around the track takes
// presses. A value set from outside shows at once, without motion or haptic.
class NemiSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    NemiSwitch(const DesignContext& design, const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }

    QRectF trackRect() const;
    QRect hitRect() const;
    // How far the knob is on its way to on: 0 off, 1 on (past 1 while it
    // overshoots).
    double knobProgress() const { return progress_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;
    void checkStateSet() override;
    void changeEvent(QEvent* event) override;

private:
    void paintState(QPainter& painter, double progress, double opacity) const;

    const DesignContext& design_;
    QString title_;
    double progress_ = 0;
    bool fades_ = false;
    QVariantAnimation slide_;
};

} // namespace nemi

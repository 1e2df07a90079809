#pragma once

#include "core/design/NemiPillStyle.h"
#include "platform/Timers.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <vector>

namespace nemi {

class DesignContext;
class IndicatorTimeline;
struct NemiPillDrawing;

// The app's one button: a pill of a role and a size, on its surface, that
// shrinks while held and springs back, plays the press haptic, draws its own
// focus ring and shows a paw spinner while busy.
//
// The widget is larger than the pill it draws: it keeps the pill's hit
// padding (so even a small pill takes presses over 44 points of height) and
// room around that for the pill's shadow and focus ring. visualRect() is the
// pill itself; presses count only within hitRect().
class NemiPillButton : public QAbstractButton {
    Q_OBJECT

public:
    NemiPillButton(const DesignContext& design, const NemiPillButtonStyle& style, QWidget* parent = nullptr);
    ~NemiPillButton() override;

    const NemiPillButtonStyle& pillStyle() const { return style_; }
    void setPillStyle(const NemiPillButtonStyle& style);

    // A busy button shows the spinner over its hidden label, keeps its width
    // and normal colours, and lets clicks pass.
    bool isLoading() const { return style_.isLoading; }
    void setLoading(bool loading);

    // The symbol of an icon-only pill, or the one before a label.
    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& name);

    // What a screen reader says of the button's state after its name, such
    // as a disclosure's "Shown" or "Hidden"; empty for none. A busy button
    // says "Loading" instead.
    const QString& accessibleValue() const { return accessibleValue_; }
    void setAccessibleValue(const QString& value);

    // Whether a press plays the press haptic (on unless a caller says no).
    void setPressHaptic(bool on) { pressHaptic_ = on; }

    QRectF visualRect() const;
    QRect hitRect() const;
    // What layouts line up: the pill with its hit padding (as hitRect()), and
    // the room the widget keeps around that for the shadow and focus ring.
    QSize frameSizeHint() const;
    QMargins overdrawMargins() const;

    // The press animation's current scale.
    double pressScale() const { return scale_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    NemiPillDrawing drawing() const;
    NemiPillLook look() const;
    void pressChanged(bool down);
    void animateScale(double to);
    void applyLoading();
    void applySizePolicy();

    const DesignContext& design_;
    NemiPillButtonStyle style_;
    QString symbol_;
    QString accessibleValue_;
    bool pressHaptic_ = true;
    bool isDown_ = false;
    double scale_ = 1;
    QVariantAnimation scaleAnimation_;
    IndicatorTimeline* timeline_;
    std::vector<Timers::Token> settles_;
};

// An icon-only pill whose label is spoken and shown as its tooltip.
class NemiIconButton final : public NemiPillButton {
    Q_OBJECT

public:
    NemiIconButton(const DesignContext& design, const QString& systemName, const QString& label, NemiPillRole role,
        NemiPillSize size, QWidget* parent = nullptr);
};

} // namespace nemi

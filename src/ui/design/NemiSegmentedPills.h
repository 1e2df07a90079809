#pragma once

#include <QAbstractButton>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <vector>

namespace nemi {

class DesignContext;

// One choice of a segmented control: the value it stands for (also its
// identity, so the values of one control are distinct), its label, and an
// optional symbol before it.
struct NemiSegment {
    QVariant value;
    QString title;
    QString systemImage;
};

// One segment's button: its label, dimmed while held, and its own focus
// ring along its capsule's edge. The control draws the selection behind it.
class NemiSegmentButton final : public QAbstractButton {
    Q_OBJECT

public:
    NemiSegmentButton(const DesignContext& design, NemiSegment segment, QWidget* parent);

    const NemiSegment& segment() const { return segment_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    const DesignContext& design_;
    NemiSegment segment_;
    bool selected_ = false;
};

// The app's segmented control: a sunken capsule of equal segments, the
// chosen one on a gradient pill that springs over to a newly chosen segment
// (and cross-fades under reduced motion). Choosing plays the selection
// haptic. A selection that names no segment shows no pill.
class NemiSegmentedPills final : public QWidget {
    Q_OBJECT

public:
    NemiSegmentedPills(const DesignContext& design, std::vector<NemiSegment> segments, QVariant selection,
        QWidget* parent = nullptr);

    const QVariant& selection() const { return selection_; }
    // From outside: the pill moves at once, without the control's motion.
    void setSelection(const QVariant& value);

    const std::vector<NemiSegmentButton*>& buttons() const { return buttons_; }
    // The capsule, inside the room kept for the pill's shadow.
    QRectF capsuleRect() const;
    // Where a segment lies.
    QRectF segmentRect(std::size_t index) const;
    // Where the selection pill is drawn now, and how strongly; none when no
    // segment is chosen.
    struct PillDrawing {
        QRectF rect;
        double opacity = 1;
    };
    std::vector<PillDrawing> pills() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::size_t> indexOf(const QVariant& value) const;
    void choose(std::size_t index);
    void layOut();
    QSize sizeFor(bool minimum) const;

    const DesignContext& design_;
    std::vector<NemiSegment> segments_;
    std::vector<NemiSegmentButton*> buttons_;
    QVariant selection_;
    // The move under way: from which segment, and whether it slides or fades.
    std::optional<std::size_t> from_;
    bool fades_ = false;
    double progress_ = 1;
    QVariantAnimation move_;
};

} // namespace nemi

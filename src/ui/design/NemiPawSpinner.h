#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;
class IndicatorTimeline;

// The loading spinner: a paw whose four toes light up one after another.
// Spoken as "Loading".
class NemiPawSpinner final : public QWidget {
    Q_OBJECT

public:
    // color: none draws in the scheme's brand text colour.
    NemiPawSpinner(const DesignContext& design, int size, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    int size_;
    std::optional<QColor> color_;
    IndicatorTimeline* timeline_;
};

// Three coloured dots that hop in turn; never spoken on their own.
class NemiTypingDots final : public QWidget {
    Q_OBJECT

public:
    NemiTypingDots(const DesignContext& design, double dotSize, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    double dotSize_;
    IndicatorTimeline* timeline_;
};

// The dots in a floating pill, shown while the assistant writes a reply;
// spoken with its label, and showing it beside the dots under reduced motion.
class NemiTypingPill final : public QWidget {
    Q_OBJECT

public:
    NemiTypingPill(const DesignContext& design, const QString& label, QWidget* parent = nullptr);

    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    // The pill's own rectangle inside the room kept for its shadow.
    QRectF pillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF pillSize() const;

    const DesignContext& design_;
    QString label_;
    NemiTypingDots* dots_;
};

} // namespace nemi

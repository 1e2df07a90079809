#pragma once

#include "core/design/NemiChipStyle.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace nemi {

class DesignContext;
class StyledText;

// A small pill with a short title and an optional leading symbol, in one of
// five looks: a status, a risk level, a key name, a tool step. Given an
// action it is a compact button: its press target reaches 5 points above and
// below the pill, it draws its own focus ring, and while held it shrinks a
// little (not under reduced motion) and dims. Without one it is only the pill,
// takes no clicks and reads as text.
class NemiChip final : public QAbstractButton {
    Q_OBJECT

public:
    NemiChip(const DesignContext& design, const QString& title, std::optional<QString> systemImage,
        const NemiChipStyle& style, std::function<void()> action = {}, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const NemiChipStyle& chipStyle() const { return style_; }
    bool isButton() const { return static_cast<bool>(action_); }
    // The symbol drawn before the title, if any.
    std::optional<QString> symbol() const;

    // The pill, and the area that takes presses.
    QRectF pillRect() const;
    QRect hitRect() const;
    // The press animation's current scale and opacity.
    double pressScale() const { return scale_; }
    double pressOpacity() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Draws a chip's pill and content into its rectangle.
    static void paintChip(QPainter& painter, const QRectF& pill, const DesignContext& design, const QString& title,
        const std::optional<QString>& symbol, const NemiChipStyle& style);
    // The pill's size, at most maxWidth wide (the title wraps at
    // accessibility text sizes, and shrinks, then ends in "…", otherwise).
    static QSizeF chipSize(const DesignContext& design, const QString& title, const std::optional<QString>& symbol,
        const NemiChipStyle& style, double maxWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QMargins room() const;
    void pressChanged(bool down);

    const DesignContext& design_;
    QString title_;
    NemiChipStyle style_;
    std::optional<QString> systemImage_;
    std::function<void()> action_;
    QVariantAnimation pressAnimation_;
    double scale_ = 1;
};

// A tiny tangerine pill with a short text, mostly a count: round for one
// character, wider for more. A screen reader reads its spoken label when it
// has one (even an empty one), else its text.
class NemiBadge final : public QWidget {
    Q_OBJECT

public:
    NemiBadge(const DesignContext& design, const QString& text, std::optional<QString> spokenLabel = std::nullopt,
        QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const std::optional<QString>& spokenLabel() const { return spokenLabel_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    QString text_;
    std::optional<QString> spokenLabel_;
};

} // namespace nemi

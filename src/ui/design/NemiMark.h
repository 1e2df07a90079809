#pragma once

#include "core/design/NemiExpression.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;

// The product's mark, a cat's face in one of six expressions, drawn square
// and centred in whatever frame the caller gives it. A new expression
// cross-fades in. Without a label the mark is decoration, which screen
// readers skip; with one it is an image of that name.
class NemiMark final : public QWidget {
    Q_OBJECT

public:
    NemiMark(const DesignContext& design, NemiExpression expression,
        std::optional<QString> accessibilityLabel = std::nullopt, QWidget* parent = nullptr);

    NemiExpression expression() const { return expression_; }
    void setExpression(NemiExpression expression);

    const std::optional<QString>& accessibilityLabel() const { return label_; }
    bool isDecorative() const { return !label_; }

    // The square the mark fills.
    QRectF markRect() const;
    // How far the newest expression has faded in; 1 when it stands alone.
    double fadeProgress() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    NemiExpression expression_;
    std::optional<NemiExpression> fadingFrom_;
    std::optional<QString> label_;
    QVariantAnimation fade_;
};

} // namespace nemi

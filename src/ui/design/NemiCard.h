#pragma once

#include "core/design/NemiCardStyle.h"
#include "core/design/NemiElevation.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;
class TransitionEffect;

// Card paper: a rounded surface in the elevated colour edged with the
// hairline, casting the elevation's shadow when it has one, with a 2-point
// brand border inside its edge while selected. The card pads its content on
// every side and keeps room around its paper for the shadow.
class NemiCard : public QWidget {
    Q_OBJECT

public:
    NemiCard(const DesignContext& design, NemiCardKind kind, double padding,
        std::optional<NemiElevation> elevation = std::nullopt, QWidget* parent = nullptr);

    // Lays the content on the paper; the card takes it over.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    NemiCardKind kind() const { return kind_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    // The paper itself, inside the room kept for its shadow.
    QRectF paperRect() const;
    QMargins overdrawMargins() const;

    // Draws card paper into a rectangle.
    static void paintPaper(QPainter& painter, const QRectF& paper, const DesignContext& design, NemiCardKind kind,
        bool selected, std::optional<NemiElevation> elevation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    NemiCardKind kind_;
    std::optional<NemiElevation> elevation_;
    QWidget* content_ = nullptr;
    bool selected_ = false;
};

// Makes its label, usually a card, into a button: the whole rounded card
// takes clicks, a focus ring follows its outline 2 points outside, and while
// held it shrinks a little (not under reduced motion) and dims. It draws no
// paper of its own.
class NemiCardButton final : public QAbstractButton {
    Q_OBJECT

public:
    NemiCardButton(const DesignContext& design, NemiCardKind kind, QWidget* label, QWidget* parent = nullptr);

    QWidget* label() const { return label_; }
    // The card's outline in the button: the label's paper.
    QRectF outlineRect() const;

    // The press animation's current look.
    double pressScale() const { return scale_; }
    double pressOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void animatePress(bool down);
    void applyPress();

    const DesignContext& design_;
    NemiCardKind kind_;
    QWidget* label_;
    TransitionEffect* effect_;
    QVariantAnimation pressAnimation_;
    double scale_ = 1;
};

// A square icon tile: a symbol on a gradient with rounded corners. It is
// decoration only and is never spoken.
class NemiTile final : public QWidget {
    Q_OBJECT

public:
    NemiTile(const DesignContext& design, const QString& systemName, NemiGradient gradient, double side,
        NemiPalette symbolColor = NemiPalette::onBrandFill, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    static void paint(QPainter& painter, const QRectF& square, const QString& systemName, NemiGradient gradient,
        ColorScheme scheme, const QColor& symbolColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    QString systemName_;
    NemiGradient gradient_;
    double side_;
    NemiPalette symbolColor_;
};

// A chat message's bubble: the user's on the deep gradient with its tail at
// the bottom trailing corner, Nemi's on paper with a hairline and its tail at
// the top leading corner; both cast the smallest shadow. The content inherits
// the speaker's font and text colour.
class NemiBubble final : public QWidget {
    Q_OBJECT

public:
    NemiBubble(const DesignContext& design, NemiBubbleRole role, QWidget* content, QWidget* parent = nullptr);

    NemiBubbleRole role() const { return role_; }
    QWidget* content() const { return content_; }
    QRectF bubbleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();

    const DesignContext& design_;
    NemiBubbleRole role_;
    QWidget* content_;
};

} // namespace nemi

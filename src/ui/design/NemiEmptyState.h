#pragma once

#include "core/design/NemiExpression.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace nemi {

class DesignContext;
class IndicatorTimeline;
class NemiPillButton;
class NemiText;

// What fills a list or panel that has nothing to show yet: the brand mark,
// an optional heading, a message, an optional example of what to ask, and an
// optional button, one under the other and centred. The mark may bob gently
// (never under reduced motion); it is decoration, so a screen reader hears
// the texts and the button only.
class NemiEmptyState final : public QWidget {
    Q_OBJECT

public:
    struct Content {
        // The mark's face; the design's mark cache keeps its picture, which
        // the bob only moves.
        NemiExpression expression = NemiExpression::happy;
        std::optional<QString> title;
        QString message;
        std::optional<QString> actionTitle;
        double markSize = 96;
        bool floats = false;
        std::optional<QString> example;
        // The button shows only with both a title and an action.
        std::function<void()> action;
    };

    NemiEmptyState(const DesignContext& design, Content content, QWidget* parent = nullptr);

    NemiText* titleText() const { return title_; }
    NemiText* messageText() const { return message_; }
    NemiText* exampleText() const { return example_; }
    NemiPillButton* actionButton() const { return button_; }

    // Where the mark is drawn now: its square, moved by the bob.
    QRectF markRect() const;
    // The sunken chip around the example.
    QRectF exampleChipRect() const;
    // Whether the mark is bobbing (redrawn as the clock moves).
    bool isBobbing() const;

    // The example as shown: between typographic quotes.
    static QString quoted(const QString& example);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        QRectF markRoom;
        QRect title;
        QRect message;
        QRect example;
        QRectF chip;
        QRect button;
        int height = 0;
    };
    Placement placeFor(int width) const;

    const DesignContext& design_;
    Content content_;
    NemiText* title_ = nullptr;
    NemiText* message_ = nullptr;
    NemiText* example_ = nullptr;
    NemiPillButton* button_ = nullptr;
    IndicatorTimeline* timeline_;
    Placement placed_;
};

} // namespace nemi

#pragma once

#include <QRectF>
#include <QWidget>

namespace nemi {

class NemiPillButton;

// What an approval panel holds: a card that knows where its paper lies in
// it and how tall it needs to be at its width, and says when that changes.
class ApprovalPaper : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The paper, in the card's pixels.
    virtual QRectF paperRect() const = 0;
    // The height the card needs at its width.
    virtual int fittingHeight() const = 0;
    // Its Approve, whose place on the screen the panel watches.
    virtual NemiPillButton& approveButton() const = 0;

Q_SIGNALS:
    // The card took a new height; its panel fits itself to it.
    void fittingHeightChanged(int height);
};

} // namespace nemi

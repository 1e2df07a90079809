#pragma once

#include "core/computer/ComputerCard.h"
#include "ui/approval/ApprovalPaper.h"

#include <QImage>

#include <functional>
#include <optional>

class QInputEvent;

namespace nemi {

class DesignContext;
class NemiPillButton;
class NemiText;

// What computer use's approval card shows, top to bottom on opaque paper:
// the title, the user's request (at most four lines), the picture of what
// the step touches, what approving means, why the step needs a yes, the
// notice on where screenshots go, the notice that approving needs a real
// click once one was refused, and Deny beside Approve (destructive on a
// commit card). It decides nothing: its buttons call the controller.
class ComputerCardView final : public ApprovalPaper {
    Q_OBJECT

public:
    struct Actions {
        // The press on Approve, with the event that made it: a mouse
        // release, a key, or none (a screen reader's press).
        std::function<void(const QInputEvent* cause)> approve;
        std::function<void()> deny;
    };

    static constexpr int cardWidth = 420;
    static constexpr int padding = 24;
    static constexpr int spacing = 12;
    static constexpr int pictureHeight = 220;
    static constexpr int requestLines = 4;

    // image: null for none.
    ComputerCardView(const DesignContext& design, const ComputerCard& card, const QImage& image, Actions actions,
        QWidget* parent = nullptr);
    ~ComputerCardView() override;

    const ComputerCard& card() const { return card_; }
    // Shows the notice under the texts; the card grows to take it.
    void showNotice(const QString& text);
    const NemiText* notice() const { return notice_; }

    NemiPillButton& denyButton() const { return *deny_; }
    NemiPillButton& approveButton() const override { return *approve_; }
    // The picture's box, when the card has a picture.
    QWidget* picture() const { return picture_; }

    QRectF paperRect() const override;
    int fittingHeight() const override;

private:
    void refit();

    const DesignContext& design_;
    const ComputerCard card_;
    Actions actions_;
    QWidget* stack_ = nullptr;
    QWidget* picture_ = nullptr;
    NemiText* notice_ = nullptr;
    NemiPillButton* deny_ = nullptr;
    NemiPillButton* approve_ = nullptr;
    int lastHeight_ = 0;
};

} // namespace nemi

#pragma once

#include "core/agent/ApprovalCard.h"
#include "ui/approval/ApprovalPaper.h"
#include "ui/design/MotionTimeline.h"

#include <functional>

class QInputEvent;

namespace nemi {

class ApprovalCountdownView;
class ApprovalState;
class DesignContext;
class KeyHint;
class NemiChip;
class NemiMark;
class NemiPillButton;
class NemiText;
class RevealBox;

// What the approval panel shows: a paper card with the mark, a status chip,
// the title, the plain sentence, the exact request behind a disclosure, the
// countdown, Deny and Approve, a line on the keys and, when approve was
// refused, the notice that it needs a real click. It reads everything from
// the card's state and decides nothing: its two buttons call the
// controller's actions. It takes the state over. What comes and goes moves
// on the design's timers, the card growing around it frame by frame.
class ApprovalCardView final : public ApprovalPaper {
    Q_OBJECT

public:
    struct Actions {
        // The press on Approve, with the event that made it: the mouse
        // release of a click, the key of a keyboard press, or none (a screen
        // reader's press).
        std::function<void(const QInputEvent* cause)> approve;
        std::function<void()> deny;
    };

    // The card's paper is exactly this wide, with this much clear room
    // around it inside the panel.
    static constexpr int paperWidth = 440;
    static constexpr int margin = 48;
    // The details box grows with its text between these heights.
    static constexpr int detailsMinimum = 44;
    static constexpr int detailsMaximum = 160;

    ApprovalCardView(const DesignContext& design, ApprovalState* state, bool requiresClick, Actions actions,
        QWidget* parent = nullptr);
    ~ApprovalCardView() override;

    ApprovalState& state() const { return *state_; }
    bool requiresClick() const { return requiresClick_; }
    // Whether the card answers keys now: its window has the keyboard.
    bool isKey() const;

    // The paper, in the view's pixels.
    QRectF paperRect() const override;
    // The height the view needs at its width. The view takes it itself
    // whenever what it shows changes, and says so.
    int fittingHeight() const override;

    NemiPillButton& denyButton() const { return *deny_; }
    NemiPillButton& approveButton() const override { return *approve_; }
    NemiPillButton& detailsButton() const { return *details_; }
    NemiChip& chip() const { return *chip_; }
    NemiMark& mark() const { return *mark_; }
    const NemiText& hintLine() const { return *hint_; }
    const NemiText& clickNotice() const { return *notice_; }
    ApprovalCountdownView& countdown() const { return *countdown_; }
    // The details box, shown while the details are open, and what brings it
    // in and out; the same for the click notice.
    QWidget& detailsBox() const { return *detailsBox_; }
    RevealBox& detailsReveal() const { return *detailsReveal_; }
    RevealBox& noticeReveal() const { return *noticeReveal_; }
    // How far the disclosure's chevron has turned towards pointing down,
    // from 0 to 1.
    double chevronTurn() const;
    KeyHint* denyKeyHint() const { return denyHint_; }
    KeyHint* approveKeyHint() const { return approveHint_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isHigh() const;
    void buildHeader(QWidget& body);
    void buildDetails(QWidget& body);
    void buildButtons(QWidget& body);
    void applyOutcome(bool animated);
    void applyKeyState();
    void applyDetails(bool animated);
    void applyNotice(bool animated);
    void moveFocusToDeny();
    void placeKeyHints();
    void refit(QWidget& changed);
    void layOutNow();

    const DesignContext& design_;
    ApprovalState* state_;
    bool requiresClick_;
    Actions actions_;
    int lastHeight_ = 0;

    NemiMark* mark_ = nullptr;
    NemiChip* chip_ = nullptr;
    QWidget* chipHolder_ = nullptr;
    NemiPillButton* details_ = nullptr;
    QWidget* chevron_ = nullptr;
    ApprovalCountdownView* countdown_ = nullptr;
    QWidget* detailsBox_ = nullptr;
    RevealBox* detailsReveal_ = nullptr;
    NemiPillButton* deny_ = nullptr;
    NemiPillButton* approve_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    KeyHint* denyHint_ = nullptr;
    KeyHint* approveHint_ = nullptr;
    QWidget* denyLabel_ = nullptr;
    QWidget* approveLabel_ = nullptr;
    NemiText* hint_ = nullptr;
    NemiText* notice_ = nullptr;
    RevealBox* noticeReveal_ = nullptr;
    MotionTimeline chipMotion_;
};

} // namespace nemi

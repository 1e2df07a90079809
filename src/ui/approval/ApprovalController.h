#pragma once

#include "agent/ApprovalPresenting.h"
#include "agent/ApprovalState.h"
#include "core/agent/ApprovalCard.h"
#include "core/agent/ApprovalInput.h"
#include "platform/KeyMonitoring.h"
#include "platform/Timers.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/CardWatch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QInputEvent;

namespace nemi {

class Announcer;
class ApprovalWindow;
class DesignContext;
class InputOrigin;
class NemiToastPresenter;

// Asks the user about one tool call at a time: a card in a floating panel
// near the middle of the screen under the pointer, answered by a click or
// by keys while the panel has the keyboard (Esc says no; Ctrl+Return says
// yes unless approve needs a real click), denied by itself when nobody
// answers in time. No approval counts while the card's window holds Approve
// (it has only just come into place, or Approve just moved): the card says
// why and waits. It hands one decision word back per card, none when the
// card is withdrawn or replaced. This program's own synthetic input
// answers nothing but no. GUI thread only.
class ApprovalController final : public QObject, public ApprovalPresenting {
    Q_OBJECT

public:
    using MakeWindow =
        std::function<std::unique_ptr<ApprovalWindow>(std::unique_ptr<ApprovalCardView> card, std::function<void()> onCancel)>;

    // Everything here outlives the controller; the timers are the design's.
    struct Parts {
        const DesignContext& design;
        KeyMonitoring& keys;
        InputOrigin& origin;
        // Builds and shows a card's window; Esc reaching it runs onCancel.
        MakeWindow makeWindow;
        Announcer& announcer;
        NemiToastPresenter& toasts;
    };

    static QString timeoutToastText() { return QStringLiteral("Denied because there was no answer."); }

    explicit ApprovalController(Parts parts, QObject* parent = nullptr);
    ~ApprovalController() override;

    bool isShowingCard() const override { return window_ != nullptr; }
    void ask(const QString& preview, const QString& risk, bool computer, double timeoutSeconds) override;
    void dismiss() override;

    // The card on screen, if any, and its model.
    ApprovalState* state() const { return state_; }
    ApprovalCardView* card() const { return card_; }
    bool isClickOnly() const { return clickOnly_; }

public Q_SLOTS:
    // The menu's "Review request…": the open card takes the keyboard, and
    // its Deny button the focus. Nothing happens without a card.
    void requestFocus();

Q_SIGNALS:
    // A card went unanswered and was denied.
    void timedOut();

private:
    void present(const QString& preview, const QString& risk, bool computer, double timeoutSeconds);
    bool keyPressed(const QKeyEvent& key);
    void approve(const QInputEvent* cause);
    // An approval while the card holds Approve is refused, and the card
    // says why; false when it does not hold.
    bool refusedWhileHeld();
    // Shows and speaks why a press approved nothing.
    void tellWhy(const QString& notice);
    void finish(const QString& decision, bool timedOut);
    void tearDown(bool closing);

    Parts p_;
    std::unique_ptr<ApprovalWindow> window_;
    std::unique_ptr<ApprovalWindow> leaving_;
    CardWatch watch_;
    bool clickOnly_ = false;
    QPointer<ApprovalState> state_;
    QPointer<ApprovalCardView> card_;
};

} // namespace nemi

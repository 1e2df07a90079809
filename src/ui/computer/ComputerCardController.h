#pragma once

#include "platform/ComputerCardPresenting.h"
#include "platform/KeyMonitoring.h"
#include "platform/Timers.h"
#include "ui/approval/CardWatch.h"

#include <QPointer>

#include <memory>

#include <optional>

class QInputEvent;
class QKeyEvent;

namespace nemi {

class Announcer;
class ApprovalPanel;
class Compositor;
class ComputerCardView;
class DesignContext;
class InputOrigin;
class WindowShaper;

// Asks the user about one computer-use step at a time on an approval card in
// the middle of the primary screen, and hands back one answer per card.
// Approving needs a person's left click on Approve: a click our own input
// made, a click whose maker cannot be told, and a key (Space on the focused
// button) show a notice and approve nothing; Return means nothing here. So
// does a person's click while the panel holds Approve (the card has only
// just come into place, or Approve just moved), with the notice why. Esc
// says no only while the card has the keyboard (it takes it when clicked,
// never when it appears) and only from a person's keyboard. Deny, a card
// left unanswered for its time-out and a newer card answer no. GUI thread
// only.
class ComputerCardController final : public ComputerCardPresenting {
public:
    static QString clickNoticeText() { return QStringLiteral("That needs a real mouse click. Nothing was approved."); }

    // Everything here outlives the controller.
    struct Parts {
        const DesignContext& design;
        WindowShaper& shaper;
        const Compositor* compositor; // none: never one
        KeyMonitoring& keys;
        InputOrigin& origin;
        Announcer& announcer;
    };

    explicit ComputerCardController(Parts parts);
    ~ComputerCardController() override;
    ComputerCardController(const ComputerCardController&) = delete;
    ComputerCardController& operator=(const ComputerCardController&) = delete;

    void present(const ComputerCard& card, const QImage& image, Answered answered) override;
    void dismiss() override;

    // The card on screen, if any.
    ComputerCardView* view() const;
    ApprovalPanel* panel() const;

private:
    void approvePressed(const QInputEvent* cause);
    bool keyPressed(const QKeyEvent& key);
    // Tears the card down and hands its answer to the waiting handler.
    void answer(CardAnswer answer);
    void teardown();

    Parts p_;
    Answered answered_;
    QPointer<ApprovalPanel> panel_;
    QPointer<ComputerCardView> view_;
    CardWatch watch_;
    // Guards the callbacks the card's widgets and timers hold.
    std::shared_ptr<ComputerCardController*> self_ = std::make_shared<ComputerCardController*>(this);
};

} // namespace nemi

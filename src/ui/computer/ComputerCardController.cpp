#include "ui/computer/ComputerCardController.h"

#include "core/agent/ApprovalHold.h"
#include "core/agent/ApprovalInput.h"
#include "platform/Announcer.h"
#include "platform/Compositor.h"
#include "platform/InputOrigin.h"
#include "ui/approval/ApprovalEvents.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/computer/ComputerCardView.h"
#include "ui/design/DesignContext.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <cmath>

namespace nemi {

ComputerCardController::ComputerCardController(Parts parts)
    : p_(std::move(parts))
    , watch_(p_.design.timers(), p_.keys, p_.origin)
{
}

ComputerCardController::~ComputerCardController()
{
    *self_ = nullptr;
    teardown();
}

ComputerCardView* ComputerCardController::view() const
{
    return view_;
}

ApprovalPanel* ComputerCardController::panel() const
{
    return panel_;
}

void ComputerCardController::present(const ComputerCard& card, const QImage& image, Answered answered)
{
    // A card still waiting is denied before the next one shows.
    if (Answered earlier = std::exchange(answered_, nullptr)) {
        teardown();
        earlier(CardAnswer::deny);
    }
    answered_ = std::move(answered);

    const std::weak_ptr<ComputerCardController*> self = self_;
    const auto alive = [self]() -> ComputerCardController* {
        const std::shared_ptr<ComputerCardController*> held = self.lock();
        return held ? *held : nullptr;
    };
    auto view = std::make_unique<ComputerCardView>(p_.design, card, image,
        ComputerCardView::Actions{
            .approve =
                [alive](const QInputEvent* cause) {
                    if (ComputerCardController* controller = alive()) {
                        controller->approvePressed(cause);
                    }
                },
            .deny =
                [alive] {
                    if (ComputerCardController* controller = alive()) {
                        controller->answer(CardAnswer::deny);
                    }
                },
        });
    view_ = view.get();
    // Esc is the controller's: only a person's, and only while the card has
    // the keyboard.
    panel_ = new ApprovalPanel(
        p_.design, p_.shaper, p_.compositor && p_.compositor->isRunning(), std::move(view), std::function<void()>());
    panel_->present(QGuiApplication::primaryScreen());

    watch_.start(
        [alive](const QKeyEvent& key) {
            ComputerCardController* controller = alive();
            return controller && controller->keyPressed(key);
        },
        card.timeout,
        [alive] {
            if (ComputerCardController* controller = alive()) {
                controller->answer(CardAnswer::timedOut);
            }
        });
}

void ComputerCardController::dismiss()
{
    answered_ = nullptr;
    teardown();
}

void ComputerCardController::approvePressed(const QInputEvent* cause)
{
    if (!view_) {
        return;
    }
    QString why;
    if (!ApprovalInput::approveAllowed(view_->card().requiresClick, approvalEventOf(p_.origin, cause))) {
        why = clickNoticeText();
    } else if (panel_ && panel_->holdsApproval()) {
        why = ApprovalHold::noticeText();
    } else {
        answer(CardAnswer::approve);
        return;
    }
    view_->showNotice(why);
    p_.announcer.announce(why);
}

bool ComputerCardController::keyPressed(const QKeyEvent& key)
{
    const bool isKey = panel_ && QGuiApplication::focusWindow() == panel_->windowHandle();
    if (!isKey || key.key() != Qt::Key_Escape || p_.origin.ofKey(key) != InputOrigin::Source::person) {
        return false;
    }
    answer(CardAnswer::deny);
    return true;
}

void ComputerCardController::answer(CardAnswer answer)
{
    Answered answered = std::exchange(answered_, nullptr);
    teardown();
    if (answered) {
        answered(answer);
    }
}

void ComputerCardController::teardown()
{
    watch_.stop();
    if (panel_) {
        panel_->closeNow();
    }
    panel_ = nullptr;
    view_ = nullptr;
}

} // namespace nemi

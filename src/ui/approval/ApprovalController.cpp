#include "ui/approval/ApprovalController.h"

#include "agent/ApprovalState.h"
#include "core/agent/ApprovalAnnouncement.h"
#include "core/agent/ApprovalHold.h"
#include "platform/Announcer.h"
#include "platform/InputOrigin.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalEvents.h"
#include "ui/approval/ApprovalLog.h"
#include "ui/approval/ApprovalWindow.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiToastPresenter.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// The time-out toast stands this far above the bottom of the screen.
constexpr int toastBottomInset = 96;

// The key ids the approval rules know: Return, keypad Enter and Esc.
std::optional<std::uint16_t> keyCodeOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
        return ApprovalInput::returnKeyCodes[0];
    case Qt::Key_Enter:
        return ApprovalInput::returnKeyCodes[1];
    case Qt::Key_Escape:
        return ApprovalInput::escapeKeyCode;
    default:
        return std::nullopt;
    }
}

bool isReturn(std::optional<std::uint16_t> code)
{
    return code && std::ranges::find(ApprovalInput::returnKeyCodes, *code) != ApprovalInput::returnKeyCodes.end();
}

} // namespace

ApprovalController::ApprovalController(Parts parts, QObject* parent)
    : QObject(parent)
    , p_(std::move(parts))
    , watch_(p_.design.timers(), p_.keys, p_.origin)
{
}

ApprovalController::~ApprovalController()
{
    tearDown(true);
    if (leaving_) {
        leaving_->closeImmediately();
    }
}

void ApprovalController::ask(const QString& preview, const QString& risk, bool computer, double timeoutSeconds)
{
    present(preview, risk, computer, timeoutSeconds);
}

void ApprovalController::present(const QString& preview, const QString& risk, bool computer, double timeoutSeconds)
{
    // A card still on screen goes at once, without an answer, and so does
    // one still fading out.
    tearDown(true);
    if (leaving_) {
        leaving_->closeImmediately();
        leaving_.reset();
    }
    const ApprovalTier tier = approvalTier(risk);
    auto* state = new ApprovalState(tier, preview, timeoutSeconds, p_.design.timers().now());
    clickOnly_ = computer || tier == ApprovalTier::high;
    state_ = state;

    QPointer<ApprovalController> self(this);
    auto card = std::make_unique<ApprovalCardView>(p_.design, state, clickOnly_,
        ApprovalCardView::Actions{
            .approve =
                [self](const QInputEvent* cause) {
                    if (self) {
                        self->approve(cause);
                    }
                },
            .deny =
                [self] {
                    if (self) {
                        self->finish(ApprovalDecision::deny(), false);
                    }
                },
        });
    card_ = card.get();
    window_ = p_.makeWindow(std::move(card), [self] {
        if (self) {
            self->finish(ApprovalDecision::deny(), false);
        }
    });
    p_.announcer.announce(ApprovalAnnouncement::text(tier, state->sentence(), clickOnly_));

    watch_.start([self](const QKeyEvent& key) { return self && self->keyPressed(key); }, state->total(), [self] {
        if (self) {
            self->finish(ApprovalDecision::timedOut(), true);
        }
    });
}

bool ApprovalController::keyPressed(const QKeyEvent& key)
{
    if (!window_ || !window_->isKey()) {
        return false;
    }
    const std::optional<std::uint16_t> code = keyCodeOf(key.key());
    if (!code) {
        return false;
    }
    // Our own keys answer nothing through here.
    const ApprovalEvent event = *approvalEventOf(p_.origin, &key);
    if (event.origin == ApprovalEvent::Origin::ours) {
        return false;
    }
    if (*code == ApprovalInput::escapeKeyCode) {
        finish(ApprovalDecision::deny(), false);
        return true;
    }
    if (isReturn(code) && (key.modifiers() & Qt::ControlModifier) && ApprovalInput::approveAllowed(clickOnly_, event)) {
        if (!refusedWhileHeld()) {
            finish(ApprovalDecision::approve(), false);
        }
        return true;
    }
    return false;
}

void ApprovalController::approve(const QInputEvent* cause)
{
    if (!ApprovalInput::approveAllowed(clickOnly_, approvalEventOf(p_.origin, cause))) {
        qCDebug(approvalLog) << "an approve was refused: the card takes only a person's click";
        tellWhy(ApprovalState::clickNoticeText());
        return;
    }
    if (!refusedWhileHeld()) {
        finish(ApprovalDecision::approve(), false);
    }
}

bool ApprovalController::refusedWhileHeld()
{
    if (!window_ || !window_->holdsApproval()) {
        return false;
    }
    qCDebug(approvalLog) << "an approve was refused: the card had only just appeared or moved";
    tellWhy(ApprovalHold::noticeText());
    return true;
}

void ApprovalController::tellWhy(const QString& notice)
{
    if (state_ && state_->showClickNotice(notice)) {
        p_.announcer.announce(notice);
    }
}

void ApprovalController::finish(const QString& decision, bool timedOut)
{
    // A card is answered once.
    if (!window_ || !state_ || state_->outcome()) {
        return;
    }
    const ApprovalOutcome outcome = timedOut ? ApprovalOutcome::timedOut
        : decision == ApprovalDecision::approve() ? ApprovalOutcome::approved
                                                   : ApprovalOutcome::denied;
    state_->setOutcome(outcome);
    std::unique_ptr<ApprovalWindow> answered = std::move(window_);
    tearDown(false);
    leaving_ = std::move(answered);
    leaving_->close();
    if (outcome == ApprovalOutcome::approved) {
        p_.design.haptics().fire(NemiHapticKind::success);
    }
    if (auto decide = std::exchange(onDecision, nullptr)) {
        decide(decision);
    }
    if (timedOut) {
        qCDebug(approvalLog) << "the card timed out unanswered";
        Q_EMIT this->timedOut();
        p_.toasts.show(timeoutToastText(), QStringLiteral("clock.fill"), NemiTone::warning, std::nullopt, {},
            toastBottomInset);
    }
}

void ApprovalController::tearDown(bool closing)
{
    watch_.stop();
    if (closing && window_) {
        window_->closeImmediately();
    }
    window_.reset();
    state_ = nullptr;
    card_ = nullptr;
}

void ApprovalController::dismiss()
{
    tearDown(true);
    if (leaving_) {
        leaving_->closeImmediately();
        leaving_.reset();
    }
}

void ApprovalController::requestFocus()
{
    if (window_) {
        window_->makeKey();
    }
    if (state_) {
        state_->requestFocus();
    }
}

} // namespace nemi

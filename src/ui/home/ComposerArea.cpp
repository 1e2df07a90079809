#include "ui/home/ComposerArea.h"

#include "core/chat/HomeComposer.h"
#include "core/design/NemiFieldKind.h"
#include "platform/AccessibilitySettings.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/ChatsComposer.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr int paddingX = 24;
constexpr int paddingTop = 8;
constexpr int paddingBottom = 16;
constexpr int noticeGap = 8;
constexpr int controlGap = 12;

} // namespace

bool ComposerArea::State::operator==(const State& other) const
{
    const auto tie = [](const State& s) {
        const ChatsPane::Inputs& in = s.pane;
        return std::tuple(in.signedIn, in.loadingConversation, in.loadError, in.chatOpen, in.hasMessages, in.agentBusy,
            in.sendFailed, in.noticeDismissed, s.catName);
    };
    return tie(*this) == tie(other);
}

ComposerArea::ComposerArea(const DesignContext& design, ChatsComposer& composer, std::function<void()> signIn, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , composer_(composer)
    , field_(new NemiPillField(design, QStringLiteral("Message"), NemiFieldKind::text, Qt::Vertical, this))
    , stop_(new NemiPillButton(design, {.role = NemiPillRole::primary, .size = NemiPillSize::regular}, this))
    , signIn_(new NemiPillButton(design, {.role = NemiPillRole::primary, .size = NemiPillSize::regular}, this))
    , send_(new NemiIconButton(design, QStringLiteral("arrow.up"), QStringLiteral("Send"), NemiPillRole::primary,
          NemiPillSize::regular, this))
    , stopMotion_(design, *stop_, NemiMotion::morph)
    , signInMotion_(design, *signIn_, NemiMotion::morph)
    , sendMotion_(design, *send_, NemiMotion::morph)
    , row_(design.timers())
    , noticeRoom_(design, noticeGap, [this] {
        layOut();
        updateGeometry();
    })
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    field_->setLineLimit(1, 6);
    field_->setSystemImage(QStringLiteral("pawprint.fill"));
    field_->setText(composer.prompt());
    field_->setOnSubmit([this] { composer_.send(); });
    field_->editor()->installEventFilter(this);
    connect(field_, &NemiPillField::textChanged, &composer, &ChatsComposer::setPrompt);
    connect(&composer, &ChatsComposer::promptReplaced, this, [this] { field_->setText(composer_.prompt()); });
    connect(&composer, &ChatsComposer::changed, this,
        [this] { send_->setEnabled(HomeComposer::canSend(state_.pane.signedIn, state_.pane.agentBusy, composer_.prompt())); });

    stop_->setText(QStringLiteral("Stop"));
    stop_->setSymbol(QStringLiteral("stop.fill"));
    stop_->setToolTip(QStringLiteral("Stop (Ctrl+Alt+Super+.)"));
    connect(stop_, &QAbstractButton::clicked, &composer, &ChatsComposer::stop);
    signIn_->setText(QStringLiteral("Sign in"));
    connect(signIn_, &QAbstractButton::clicked, this, [signIn = std::move(signIn)] { signIn(); });
    connect(send_, &QAbstractButton::clicked, &composer, &ChatsComposer::send);
    setState(State{});
}

void ComposerArea::setState(const State& state)
{
    if (applied_ && state == state_) {
        return;
    }
    // What changes off screen, and the first state, is simply there.
    const bool animated = applied_ && isVisible();
    applied_ = true;
    const ChatsPane::Control before = ChatsPane::control(state_.pane);
    state_ = state;
    const ChatsPane::Inputs& in = state.pane;
    field_->setAccessibleName(QStringLiteral("Message ") + state.catName);
    field_->setPrompt(HomeComposer::placeholder(state.catName, in.signedIn, in.agentBusy));
    field_->setEnabled(in.signedIn);
    send_->setEnabled(HomeComposer::canSend(in.signedIn, in.agentBusy, composer_.prompt()));
    if (!animated || ChatsPane::control(in) != before) {
        showControl(animated);
    }
    showNotice(ChatsPane::notice(in), animated);
    layOut();
    updateGeometry();
}

void ComposerArea::showControl(bool animated)
{
    const ChatsPane::Control shown = ChatsPane::control(state_.pane);
    const auto set = [animated](EntranceMotion& motion, bool on) {
        if (animated) {
            motion.setShown(on);
        } else {
            motion.setShownAtOnce(on);
        }
    };
    set(stopMotion_, shown == ChatsPane::Control::stop);
    set(signInMotion_, shown == ChatsPane::Control::signIn);
    set(sendMotion_, shown == ChatsPane::Control::send);
    // The field gives the new control its room on the row's spring; under
    // reduced motion nothing moves, so it takes its width at once.
    fieldFrom_ = field_->width();
    if (!animated || design_.accessibility().reducesMotion()) {
        row_.stop();
        rowProgress_ = 1;
        return;
    }
    row_.start(motionCurve(NemiMotion::morph, false), [this](double progress) {
        rowProgress_ = progress;
        layOut();
    });
}

StatusNoticePill* ComposerArea::notice() const
{
    return static_cast<StatusNoticePill*>(noticeRoom_.notice());
}

void ComposerArea::showNotice(ChatsPane::Notice kind, bool animated)
{
    if (kind == noticeKind_) {
        return;
    }
    noticeKind_ = kind;
    if (kind == ChatsPane::Notice::none) {
        noticeRoom_.show(nullptr, animated);
        return;
    }
    const bool sendFailed = kind == ChatsPane::Notice::sendFailed;
    auto* notice = new StatusNoticePill(design_,
        {
            .tone = NemiTone::danger,
            .text = ChatsPane::unreachableText(),
            .actionTitle = QStringLiteral("Retry"),
            .action = sendFailed ? std::function<void()>([this] { composer_.retrySend(); })
                                 : std::function<void()>([this] { composer_.retry(); }),
            .dismiss = sendFailed ? std::function<void()>([this] { composer_.dismissSendNotice(); })
                                  : std::function<void()>([this] { composer_.dismissLoadNotice(); }),
        },
        this);
    noticeRoom_.show(notice, animated);
}

QWidget* ComposerArea::control() const
{
    switch (ChatsPane::control(state_.pane)) {
    case ChatsPane::Control::stop:
        return stop_;
    case ChatsPane::Control::signIn:
        return signIn_;
    case ChatsPane::Control::send:
        break;
    }
    return send_;
}

int ComposerArea::columnWidth(int width) const
{
    return std::max(1, std::min(width, maxWidth) - 2 * paddingX);
}

int ComposerArea::fieldWidth(int column) const
{
    const int settled = column - controlGap - control()->sizeHint().width();
    if (rowProgress_ >= 1) {
        return settled;
    }
    return fieldFrom_ + static_cast<int>(std::lround((settled - fieldFrom_) * rowProgress_));
}

int ComposerArea::heightForWidth(int width) const
{
    const int column = columnWidth(width);
    const QSize button = control()->sizeHint();
    // Measured at the width the field settles at, so the area keeps one
    // height while the row moves.
    const int fieldHeight = field_->heightForWidth(column - controlGap - button.width());
    return paddingTop + noticeRoom_.room(column) + std::max(fieldHeight, button.height()) + paddingBottom;
}

QSize ComposerArea::sizeHint() const
{
    return {maxWidth, heightForWidth(maxWidth)};
}

void ComposerArea::resizeEvent(QResizeEvent*)
{
    layOut();
}

void ComposerArea::layOut()
{
    const int column = columnWidth(width());
    const int x = (width() - std::min(width(), maxWidth)) / 2 + paddingX;
    noticeRoom_.place(x, paddingTop, column);
    const int y = paddingTop + noticeRoom_.room(column);
    const int width = fieldWidth(column);
    const int fieldHeight = field_->heightForWidth(width);
    const int row = std::max(fieldHeight, control()->sizeHint().height());
    field_->setGeometry(x, y + row - fieldHeight, width, fieldHeight);
    // Each control at the row's end, the one going too; Send sits 2 higher
    // than the field's bottom.
    for (QWidget* button : {static_cast<QWidget*>(stop_), static_cast<QWidget*>(signIn_), static_cast<QWidget*>(send_)}) {
        const QSize size = button->sizeHint();
        const int lift = button == send_ ? 2 : 0;
        button->setGeometry(x + column - size.width(), y + row - size.height() - lift, size.width(), size.height());
    }
}

bool ComposerArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->editor() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && composer_.recallLastPrompt()) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ComposerArea::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The field grew or shrank a line.
        layOut();
        updateGeometry();
    }
    return QWidget::event(event);
}

} // namespace nemi

#include "ui/chat/ChatBarTrailingControl.h"

#include "core/app/MenuKeyEquivalent.h"
#include "core/design/NemiMotion.h"
#include "ui/chat/ChatBarGeometry.h"
#include "ui/design/DesignContext.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/NemiPillButton.h"

#include <vector>

namespace nemi {

ChatBarTrailingControl::ChatBarTrailingControl(
    const DesignContext& design, const ChatBarActions& actions, std::function<void()> send, QWidget& parent)
    : design_(design)
    , actions_(actions)
    , send_(std::move(send))
    , parent_(parent)
{
}

ChatBarTrailingControl::~ChatBarTrailingControl() = default;

void ChatBarTrailingControl::show(Kind kind, bool sendable, bool animated)
{
    if (kind != kind_) {
        look_.reset();
        const bool replaces = animated && button_;
        if (replaces) {
            EntranceMotion::retire(design_, button_, NemiMotion::morph);
            leaving_.emplace_back(button_);
        } else {
            delete button_;
        }
        make(kind);
        if (replaces) {
            EntranceMotion::bringIn(design_, *button_, NemiMotion::morph);
        }
    }
    if (kind != Kind::send) {
        return;
    }
    NemiPillButtonStyle style = button_->pillStyle();
    style.role = sendable ? NemiPillRole::primary : NemiPillRole::secondary;
    if (style != button_->pillStyle()) {
        const auto restyle = [this, style] { button_->setPillStyle(style); };
        if (animated && !button_->graphicsEffect()) {
            look_->change(restyle);
        } else {
            restyle();
        }
    }
    button_->setEnabled(sendable);
}

void ChatBarTrailingControl::make(Kind kind)
{
    kind_ = kind;
    switch (kind) {
    case Kind::stop:
        button_ = new NemiIconButton(design_, QStringLiteral("stop.fill"), QStringLiteral("Stop"), NemiPillRole::primary,
            NemiPillSize::small, &parent_);
        button_->setToolTip(QStringLiteral("Stop (") + MenuKeyEquivalent::stopEverything().text() + u')');
        QObject::connect(button_, &QAbstractButton::clicked, button_, [this] {
            if (actions_.stop) {
                actions_.stop();
            }
        });
        break;
    case Kind::signIn:
        button_ = new NemiPillButton(
            design_, NemiPillButtonStyle{.role = NemiPillRole::primary, .size = NemiPillSize::small}, &parent_);
        button_->setText(QStringLiteral("Sign in"));
        button_->setAccessibleName(QStringLiteral("Sign in"));
        QObject::connect(button_, &QAbstractButton::clicked, button_, [this] {
            if (actions_.signIn) {
                actions_.signIn();
            }
        });
        break;
    case Kind::send:
        button_ = new NemiIconButton(design_, QStringLiteral("arrow.up"), QStringLiteral("Send"), NemiPillRole::primary,
            NemiPillSize::small, &parent_);
        button_->setToolTip(QStringLiteral("Send (Return)"));
        QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { send_(); });
        break;
    }
    button_->show();
    look_ = std::make_unique<LookCrossfade>(design_, *button_, NemiMotion::settle);
}

int ChatBarTrailingControl::frameWidth() const
{
    return button_ ? button_->frameSizeHint().width() : 0;
}

bool ChatBarTrailingControl::isMoving() const
{
    return look_ && look_->isMoving();
}

void ChatBarTrailingControl::place(QPoint bottomRight)
{
    std::erase_if(leaving_, [](const QPointer<NemiPillButton>& gone) { return gone.isNull(); });
    for (const QPointer<NemiPillButton>& leaving : leaving_) {
        chatBarPlaceButton(*leaving, bottomRight);
    }
    if (button_) {
        chatBarPlaceButton(*button_, bottomRight);
    }
}

} // namespace nemi

#include "ui/home/SignedOutCard.h"

#include "core/design/NemiCardStyle.h"
#include "core/design/NemiTextStyle.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include <QVBoxLayout>

namespace nemi {

SignedOutCard::SignedOutCard(const DesignContext& design, Content content, QWidget* parent)
    : QWidget(parent)
    , button_(new NemiPillButton(design, {.role = NemiPillRole::primary, .size = NemiPillSize::large}))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* card = new NemiCard(design, NemiCardKind::hero, 32, NemiElevation::e1);
    card->setMaximumWidth(520);
    auto* inside = new QWidget;
    inside->setMaximumWidth(420);
    auto* stack = new QVBoxLayout(inside);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    auto* mark = new NemiMark(design, NemiExpression::happy);
    mark->setFixedSize(120, 120);
    stack->addWidget(mark, 0, Qt::AlignHCenter);
    auto* title = new NemiText(design, QStringLiteral("Sign in to chat with ") + content.catName, NemiTextStyle::title,
        NemiFontWeight::bold, NemiPalette::ink);
    title->setAlignment(Qt::AlignHCenter);
    stack->addWidget(title);
    auto* body = new NemiText(design,
        content.creationOpen ? QStringLiteral("Your chats stay in your history, and you can make new cats.")
                             : QStringLiteral("Your chats stay in your history."),
        NemiTextStyle::body, NemiFontWeight::medium, NemiPalette::inkSecondary);
    body->setAlignment(Qt::AlignHCenter);
    stack->addWidget(body);
    button_->setText(QStringLiteral("Sign in"));
    connect(button_, &QAbstractButton::clicked, this, [signIn = std::move(content.signIn)] { signIn(); });
    stack->addWidget(button_, 0, Qt::AlignHCenter);
    card->setContent(inside);
    outer->addWidget(card, 0, Qt::AlignCenter);
}

} // namespace nemi

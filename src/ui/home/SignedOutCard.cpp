#include "ui/home/SignedOutCard.h"

#include "core/design/NemiCardStyle.h"
#include "core/design/NemiTextStyle.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiText.h"
#include "ui/design/CentredRow.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nemi {

SignedOutCard::SignedOutCard(const DesignContext& design, Content content, QWidget* parent)
    : QWidget(parent)
    , button_(new NemiPillButton(design, {.role = NemiPillRole::primary, .size = NemiPillSize::large}))
{
    // A pane too short for the card scrolls it rather than squeezing it.
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* card = new NemiCard(design, NemiCardKind::hero, 32, NemiElevation::e1);
    // The card is at most 520 wide and its column at most 420.
    const QMargins room = card->overdrawMargins();
    card->setMaximumWidth(std::min(520, 420 + 2 * 32) + room.left() + room.right());
    auto* inside = new QWidget;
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
    outer->addLayout(centredRow(card));
    outer->addStretch(1);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(NemiScroll::around(design, page));
}

} // namespace nemi

#include "ui/home/ChatsHeader.h"

#include "ui/home/ChatsAccessibility.h"

#include <QVBoxLayout>

namespace nemi {

ChatsHeader::ChatsHeader(NemiText* title, NemiText* subtitle, QWidget* parent)
    : QWidget(parent)
    , title_(title)
    , subtitle_(subtitle)
{
    installChatsAccessibility();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 16, 24, 12);
    stack->setSpacing(2);
    title_->setOneLine(Qt::ElideRight);
    title_->setHeading(true);
    subtitle_->setOneLine(Qt::ElideRight);
    stack->addWidget(title_);
    stack->addWidget(subtitle_);
}

QString ChatsHeader::spoken() const
{
    const QString subtitle = subtitle_->isVisibleTo(this) ? subtitle_->text() : QString();
    return subtitle.isEmpty() ? title_->text() : title_->text() + QStringLiteral(", ") + subtitle;
}

} // namespace nemi

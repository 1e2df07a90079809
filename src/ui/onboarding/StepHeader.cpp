#include "ui/onboarding/StepHeader.h"

#include "ui/design/NemiText.h"
#include "ui/design/CentredRow.h"

#include <QVBoxLayout>

namespace nemi {

StepHeader::StepHeader(
    const DesignContext& design, const QString& title, const QString& message, NemiTextStyle style, QWidget* parent)
    : QWidget(parent)
    , title_(new NemiText(design, title, style))
    , message_(new NemiText(design, message, NemiTextStyle::body, std::nullopt, NemiPalette::inkSecondary))
{
    title_->setAlignment(Qt::AlignHCenter);
    title_->setHeading(true);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setMaximumWidth(messageWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    column->addLayout(centredRow(message_));
}

} // namespace nemi

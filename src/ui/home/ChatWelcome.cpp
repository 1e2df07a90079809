#include "ui/home/ChatWelcome.h"

#include "core/design/NemiCardStyle.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiTextStyle.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiText.h"
#include "ui/design/CentredRow.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace nemi {

const std::vector<QString>& ChatWelcome::suggestions()
{
    static const std::vector<QString> texts = {
        QStringLiteral("Remind me to stretch at 3"),
        QStringLiteral("What can you do?"),
        QStringLiteral("Play some lo-fi"),
    };
    return texts;
}

ChatWelcome::ChatWelcome(const DesignContext& design, Content content, QWidget* parent) : QWidget(parent)
{
    // Centred where there is room; scrolled, not squeezed, where there is not.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);

    showsMark_ = !content.hasClips || !content.makeStage;
    if (showsMark_) {
        stage_ = new NemiMark(design, NemiExpression::happy, QStringLiteral("Nemi"), page);
        stage_->setFixedSize(markSide, markSide);
    } else {
        // The stage keeps room around its card for the focus ring.
        stage_ = content.makeStage(content.catID, content.catName, stageSize, page);
    }
    column->addWidget(stage_, 0, Qt::AlignHCenter);

    auto* card = new NemiCard(design, NemiCardKind::hero, 24, NemiElevation::e1, page);
    card->setMaximumWidth(560);
    auto* inside = new QWidget;
    auto* stack = new QVBoxLayout(inside);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    auto* greeting = new NemiText(design, QStringLiteral("Say hi to ") + content.catName + QStringLiteral(". It's all ears."),
        NemiTextStyle::title, std::nullopt, NemiPalette::ink);
    greeting->setAlignment(Qt::AlignHCenter);
    stack->addWidget(greeting);
    auto* chipBox = new QWidget;
    chipBox->setAccessibleName(QStringLiteral("Things to try"));
    auto* flow = new NemiFlowLayout(8, 8, chipBox);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& suggestion : suggestions()) {
        auto* chip = new NemiChip(design, suggestion, std::nullopt, NemiChipStyle::outline(),
            [pick = content.pick, suggestion] { pick(suggestion); });
        flow->addWidget(chip);
        chips_.push_back(chip);
    }
    stack->addWidget(chipBox, 0, Qt::AlignHCenter);
    card->setContent(inside);
    column->addLayout(centredRow(card));
    column->addStretch(1);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(NemiScroll::around(design, page, this));
}

} // namespace nemi

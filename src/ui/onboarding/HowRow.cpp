#include "ui/onboarding/HowRow.h"

#include "ui/design/NemiChip.h"
#include "ui/design/NemiText.h"
#include "ui/onboarding/OnboardingAccessibility.h"

#include <QBoxLayout>

namespace nemi {

HowRow::HowRow(const DesignContext& design, const QString& symbol, const QString& title, const QString& detail,
    std::optional<QString> keycap, QWidget* parent)
    : NemiCard(design, NemiCardKind::row, 14, NemiElevation::e1, parent)
{
    installOnboardingAccessibility();
    auto* body = new QWidget;
    // The tile's height, which the texts beside it may not reach.
    body->setMinimumHeight(48);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* tile = new NemiTile(design, symbol, NemiGradient::peachFizz, 48, NemiPalette::onAccent);
    tile->setFixedSize(48, 48);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new NemiText(design, title, NemiTextStyle::headline), 0, Qt::AlignVCenter);
    QStringList spoken{title};
    if (keycap) {
        keycap_ = new NemiChip(design, *keycap, std::nullopt, NemiChipStyle::keycap());
        heading->addWidget(keycap_, 0, Qt::AlignVCenter);
        spoken.append(*keycap);
    }
    heading->addStretch();
    texts->addLayout(heading);
    auto* line = new NemiText(design, detail, NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    texts->addWidget(line);
    spoken.append(detail);
    row->addLayout(texts, 1);
    setContent(body);
    spoken_ = spoken.join(QStringLiteral(", "));
}

} // namespace nemi

#include "ui/onboarding/PermissionRow.h"

#include "ui/design/DesignContext.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiText.h"
#include "ui/onboarding/OnboardingAccessibility.h"

#include <QBoxLayout>
#include <QPainter>

namespace nemi {

namespace {

// The row's number on a brand circle; drawn for the eye only.
class NumberBadge final : public QWidget {
public:
    static constexpr int side = 36;

    NumberBadge(const DesignContext& design, int number)
        : design_(design)
        , text_(QString::number(number))
    {
        setFixedSize(side, side);
        design.repaintOnSchemeChange(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = design_.scheme();
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(NemiPalette::brandFill, scheme));
        painter.drawEllipse(QRectF(rect()));
        painter.setFont(nemiFont(NemiTextStyle::headline, NemiFontWeight::heavy));
        painter.setPen(toQColor(NemiPalette::onBrandFill, scheme));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    const DesignContext& design_;
    QString text_;
};

} // namespace

PermissionRow::PermissionRow(
    const DesignContext& design, int number, const QString& title, const QString& detail, QWidget* parent)
    : NemiCard(design, NemiCardKind::row, 14, NemiElevation::e1, parent)
    , chip_(new NemiChip(design, QStringLiteral("Off for now"), QStringLiteral("moon.zzz.fill"), NemiChipStyle::outline()))
    , spoken_(QStringLiteral("Step %1: %2. %3 Off for now.").arg(number).arg(title, detail))
{
    installOnboardingAccessibility();
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new NumberBadge(design, number), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new NemiText(design, title, NemiTextStyle::headline));
    texts->addWidget(new NemiText(design, detail, NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    row->addLayout(texts, 1);
    row->addWidget(chip_, 0, Qt::AlignVCenter);
    setContent(body);
}

} // namespace nemi

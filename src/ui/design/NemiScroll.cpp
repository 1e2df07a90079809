#include "ui/design/NemiScroll.h"

#include "core/design/NemiTextStyle.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"

#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace nemi {

QScrollArea* NemiScroll::around(const DesignContext& design, QWidget* page, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    clear(*area);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followScheme(design, *area->verticalScrollBar(), barMargins);
    area->setWidgetResizable(true);
    area->setWidget(page);
    // After setWidget, which sets a step of its own: a twentieth of the page.
    area->verticalScrollBar()->setSingleStep(lineStep(design));
    // The area has the page it takes fill itself; after setWidget.
    page->setAutoFillBackground(false);
    return area;
}

void NemiScroll::clear(QScrollArea& area)
{
    area.setFrameShape(QFrame::NoFrame);
    area.setAutoFillBackground(false);
    area.viewport()->setAutoFillBackground(false);
}

void NemiScroll::followScheme(const DesignContext& design, QScrollBar& bar, const QMargins& margins)
{
    const auto look = [&design, &bar, margins] {
        const QColor thumb = toQColor(NemiPalette::inkSecondary, design.scheme(), 0.5);
        bar.setStyleSheet(
            QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: %1px %2px %3px %4px; }"
                           "QScrollBar::handle:vertical { background: %5; border-radius: 3px; min-height: 24px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                .arg(margins.top())
                .arg(margins.right())
                .arg(margins.bottom())
                .arg(margins.left())
                .arg(thumb.name(QColor::HexArgb)));
    };
    look();
    QObject::connect(&design.appearance(), &Appearance::changed, &bar, look);
}

int NemiScroll::lineStep(const DesignContext& design)
{
    const NemiTypeSetting body = typeSetting(NemiTextStyle::body, std::nullopt, design.accessibility().textScale());
    return static_cast<int>(std::ceil(QFontMetricsF(nemiFont(body)).height() + body.lineSpacing));
}

} // namespace nemi

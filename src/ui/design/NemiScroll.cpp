#include "ui/design/NemiScroll.h"

#include "core/design/NemiTextStyle.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/OverlayScrollBar.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Caps the area at its page's height for the area's width, whenever either
// changes.
class PageHeight final : public QObject {
public:
    explicit PageHeight(QScrollArea& area)
        : QObject(&area)
        , area_(area)
    {
        area.widget()->installEventFilter(this);
        area.viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
            fit();
        }
        return false;
    }

private:
    void fit()
    {
        const QWidget& page = *area_.widget();
        const int wanted = page.hasHeightForWidth() ? page.heightForWidth(area_.viewport()->width()) : page.sizeHint().height();
        const int height = std::max(wanted, page.minimumSizeHint().height()) + 2 * area_.frameWidth();
        if (height != area_.maximumHeight()) {
            area_.setMaximumHeight(height);
        }
    }

    QScrollArea& area_;
};

} // namespace

QScrollArea* NemiScroll::around(const DesignContext& design, QWidget* page, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    clear(*area);
    // Not a stop of its own: it draws no ring, and Tab goes to the controls
    // on its page, which it scrolls into sight as they take the focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new OverlayScrollBar(design, *area, barMargins);
    area->setWidgetResizable(true);
    area->setWidget(page);
    // After setWidget, which sets a step of its own: a twentieth of the page.
    area->verticalScrollBar()->setSingleStep(lineStep(design));
    // The area has the page it takes fill itself; after setWidget.
    page->setAutoFillBackground(false);
    return area;
}

void NemiScroll::fitToPage(QScrollArea& area)
{
    new PageHeight(area);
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

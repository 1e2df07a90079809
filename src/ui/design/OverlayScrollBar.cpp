#include "ui/design/OverlayScrollBar.h"

#include "ui/design/NemiScroll.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace nemi {

OverlayScrollBar::OverlayScrollBar(const DesignContext& design, QAbstractScrollArea& area, const QMargins& margins)
    : QObject(&area)
    , area_(area)
    , model_(*area.verticalScrollBar())
    , bar_(new QScrollBar(Qt::Vertical, &area))
{
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar_->setFocusPolicy(Qt::NoFocus);
    NemiScroll::followScheme(design, *bar_, margins);
    // The model's range comes before its page step when the area lays out,
    // so the bar takes both once that is over.
    connect(&model_, &QScrollBar::rangeChanged, this, &OverlayScrollBar::follow, Qt::QueuedConnection);
    connect(&model_, &QScrollBar::valueChanged, bar_, &QScrollBar::setValue);
    connect(bar_, &QScrollBar::valueChanged, &model_, &QScrollBar::setValue);
    area.installEventFilter(this);
    follow();
    place();
}

QScrollBar* OverlayScrollBar::of(const QAbstractScrollArea& area)
{
    const auto* overlay = area.findChild<OverlayScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    return overlay ? overlay->bar_ : nullptr;
}

void OverlayScrollBar::follow()
{
    bar_->setRange(model_.minimum(), model_.maximum());
    bar_->setPageStep(model_.pageStep());
    bar_->setSingleStep(model_.singleStep());
    bar_->setValue(model_.value());
    const bool scrolls = model_.maximum() > model_.minimum();
    if (scrolls != bar_->isVisibleTo(&area_)) {
        bar_->setVisible(scrolls);
        bar_->raise();
    }
}

void OverlayScrollBar::place()
{
    const QRect inside = area_.contentsRect();
    const int width = bar_->sizeHint().width();
    bar_->setGeometry(inside.right() + 1 - width, inside.top(), width, inside.height());
}

bool OverlayScrollBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &area_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        place();
        follow();
    }
    return false;
}

} // namespace nemi

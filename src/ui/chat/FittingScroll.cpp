#include "ui/chat/FittingScroll.h"

#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nemi {

FittingScroll::FittingScroll(const DesignContext& design, QWidget* content, QWidget* parent)
    : QScrollArea(parent)
    , design_(design)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    applyLook();
    connect(&design.appearance(), &Appearance::changed, this, &FittingScroll::applyLook);
}

void FittingScroll::applyLook()
{
    const QColor thumb = toQColor(NemiPalette::inkSecondary, design_.scheme(), 0.5);
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(thumb.name(QColor::HexArgb)));
}

void FittingScroll::setMaxHeight(double height)
{
    maxHeight_ = height;
}

int FittingScroll::contentHeightFor(int width) const
{
    return widget()->heightForWidth(width);
}

int FittingScroll::fittingHeight(int width) const
{
    const int content = contentHeightFor(width);
    return static_cast<int>(std::min(std::floor(maxHeight_), static_cast<double>(std::max(1, content))));
}

bool FittingScroll::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void FittingScroll::refit()
{
    const int width = viewport()->width();
    widget()->resize(width, contentHeightFor(width));
    if (pinned_) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    pinned_ = false;
}

void FittingScroll::resizeEvent(QResizeEvent* event)
{
    // A hidden scroller learns its viewport's size only as it shows: the
    // content is laid out again at the new width, and a view that was at
    // the bottom stays there.
    if (atBottom()) {
        pinned_ = true;
    }
    QScrollArea::resizeEvent(event);
    refit();
}

void FittingScroll::setChangeToken(const QString& token)
{
    if (token == token_) {
        return;
    }
    token_ = token;
    // Applied by the next refit, once the new content has its height.
    pinned_ = true;
}

} // namespace nemi

#include "ui/chat/FittingScroll.h"

#include "ui/design/NemiScroll.h"
#include "ui/design/OverlayScrollBar.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nemi {

FittingScroll::FittingScroll(const DesignContext& design, QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    NemiScroll::clear(*this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    // Over the transcript's own margin: the content is laid out at one
    // width whether the bar shows or not.
    new OverlayScrollBar(design, *this, NemiScroll::barMargins);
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

void FittingScroll::grown()
{
    pinned_ = true;
    refit();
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

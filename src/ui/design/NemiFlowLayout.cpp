#include "ui/design/NemiFlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nemi {

NemiFlowLayout::NemiFlowLayout(double spacing, double lineSpacing, QWidget* parent)
    : QLayout(parent)
    , flow_{spacing, lineSpacing}
{
    setContentsMargins(0, 0, 0, 0);
}

NemiFlowLayout::~NemiFlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void NemiFlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
    invalidate();
}

int NemiFlowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* NemiFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* NemiFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size()) {
        return nullptr;
    }
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

QList<QLayoutItem*> NemiFlowLayout::shown() const
{
    QList<QLayoutItem*> out;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(out), [](QLayoutItem* item) { return !item->isEmpty(); });
    return out;
}

std::vector<QSizeF> NemiFlowLayout::measure(const QList<QLayoutItem*>& items, double width) const
{
    std::vector<QSizeF> sizes;
    sizes.reserve(static_cast<std::size_t>(items.size()));
    for (QLayoutItem* item : items) {
        const QSize natural = item->sizeHint();
        // Offered a narrower line, a child takes it if it can shrink (a text
        // wraps and grows taller); one that cannot stays as wide as it must.
        sizes.push_back(measureFlowChild(natural, width, [item, natural](double narrower) {
            const int w = std::max(static_cast<int>(std::floor(narrower)), item->minimumSize().width());
            return QSizeF(w, item->hasHeightForWidth() ? item->heightForWidth(w) : natural.height());
        }));
    }
    return sizes;
}

QSize NemiFlowLayout::withMargins(QSizeF size) const
{
    const QMargins margins = contentsMargins();
    return {static_cast<int>(std::ceil(size.width())) + margins.left() + margins.right(),
        static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom()};
}

int NemiFlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const double inner = std::max(0, width - margins.left() - margins.right());
    const QList<QLayoutItem*> items = shown();
    return withMargins(flow_.size(measure(items, inner), inner)).height();
}

QSize NemiFlowLayout::sizeHint() const
{
    const QList<QLayoutItem*> items = shown();
    return withMargins(flow_.size(measure(items, NemiFlow::unbounded), NemiFlow::unbounded));
}

QSize NemiFlowLayout::minimumSize() const
{
    // As narrow as the widest child that cannot shrink, each on its own line.
    QSize widest;
    for (QLayoutItem* item : shown()) {
        widest = widest.expandedTo(item->minimumSize());
    }
    return withMargins(QSizeF(widest));
}

void NemiFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRectF bounds = QRectF(rect).marginsRemoved(QMarginsF(contentsMargins()));
    const QList<QLayoutItem*> items = shown();
    const std::vector<QSizeF> sizes = measure(items, bounds.width());
    const std::vector<QRectF> places = flow_.place(sizes, bounds);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QRectF& place = places[static_cast<std::size_t>(i)];
        items[i]->setGeometry(QRect(QPoint(static_cast<int>(std::lround(place.x())), static_cast<int>(std::lround(place.y()))),
            place.size().toSize()));
    }
}

} // namespace nemi

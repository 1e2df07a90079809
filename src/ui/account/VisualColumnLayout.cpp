#include "ui/account/VisualColumnLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nemi {

VisualColumnLayout::VisualColumnLayout(int spacing, int maxWidth, QWidget* parent)
    : QLayout(parent)
    , spacing_(spacing)
    , maxWidth_(maxWidth)
{
    setContentsMargins(0, 0, 0, 0);
}

VisualColumnLayout::~VisualColumnLayout()
{
    for (const Row& row : rows_) {
        delete row.item;
    }
}

void VisualColumnLayout::addRow(QWidget* widget, int group, Fill fill, Room room)
{
    addChildWidget(widget);
    rows_.push_back({new QWidgetItem(widget), group, fill, std::move(room)});
    invalidate();
}

void VisualColumnLayout::setGroupSpacing(int group, int spacing, int paddingBelow)
{
    groups_.emplace_back(group, Group{spacing, paddingBelow});
    invalidate();
}

void VisualColumnLayout::setSpacing(int spacing)
{
    spacing_ = spacing;
    invalidate();
}

QMargins VisualColumnLayout::reach() const
{
    QMargins most;
    for (const Row& row : rows_) {
        if (row.room) {
            const QMargins room = row.room();
            most = QMargins(std::max(most.left(), room.left()), std::max(most.top(), room.top()),
                std::max(most.right(), room.right()), std::max(most.bottom(), room.bottom()));
        }
    }
    return most;
}

void VisualColumnLayout::addItem(QLayoutItem* item)
{
    rows_.push_back({item, -1, Fill::width, {}});
}

int VisualColumnLayout::count() const
{
    return static_cast<int>(rows_.size());
}

QLayoutItem* VisualColumnLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? rows_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* VisualColumnLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = rows_[static_cast<std::size_t>(index)].item;
    rows_.erase(rows_.begin() + index);
    invalidate();
    return item;
}

VisualColumnLayout::Group VisualColumnLayout::groupOf(int group) const
{
    const auto found = std::find_if(groups_.begin(), groups_.end(), [group](const auto& g) { return g.first == group; });
    return found == groups_.end() ? Group{} : found->second;
}

QSize VisualColumnLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = maxWidth_ + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize VisualColumnLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return {std::min(maxWidth_, 240) + margins.left() + margins.right(), sizeHint().height()};
}

int VisualColumnLayout::heightForWidth(int width) const
{
    return run(QRect(0, 0, width, 0), false);
}

void VisualColumnLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    run(rect, true);
}

int VisualColumnLayout::run(const QRect& rect, bool place) const
{
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int column = std::max(0, std::min(maxWidth_, inner.width()));
    const int left = inner.left() + (inner.width() - column) / 2;
    int y = inner.top();
    const Row* previous = nullptr;
    for (const Row& row : rows_) {
        QWidget* widget = row.item->widget();
        if (row.item->isEmpty() || (widget && widget->isHidden())) {
            continue;
        }
        if (previous) {
            y += previous->group == row.group ? groupOf(row.group).spacing
                                              : spacing_ + groupOf(previous->group).paddingBelow;
        }
        previous = &row;
        const QMargins room = row.room ? row.room() : QMargins();
        const int reach = column + room.left() + room.right();
        const int natural = std::min(reach, row.item->sizeHint().width());
        const int width = row.fill == Fill::width ? reach : natural;
        const int height = row.item->hasHeightForWidth() ? row.item->heightForWidth(width) : row.item->sizeHint().height();
        const int drawnWidth = width - room.left() - room.right();
        int x = left - room.left();
        if (row.fill == Fill::centred) {
            x += (column - drawnWidth) / 2;
        }
        if (place) {
            // Straight to the widget: a layout item would cut off the room
            // that reaches past the column's leading edge.
            const QRect placed(x, y - room.top(), width, height);
            if (widget) {
                widget->setGeometry(placed);
            } else {
                row.item->setGeometry(placed);
            }
        }
        y += height - room.top() - room.bottom();
    }
    return y - rect.top() + contentsMargins().bottom();
}

QMargins roomAround(const QWidget& widget, const QRectF& drawn)
{
    const QRectF all(widget.rect());
    return QMargins(static_cast<int>(std::lround(drawn.left() - all.left())),
        static_cast<int>(std::lround(drawn.top() - all.top())), static_cast<int>(std::lround(all.right() - drawn.right())),
        static_cast<int>(std::lround(all.bottom() - drawn.bottom())));
}

} // namespace nemi

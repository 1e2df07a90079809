#include "ui/cats/CatGrid.h"

#include "ui/cats/CatCard.h"
#include "ui/cats/NewCatTile.h"

#include <algorithm>

namespace nemi {

CatGrid::CatGrid(MakeCard makeCard, NewCatTile* tile, QWidget* parent)
    : QWidget(parent)
    , makeCard_(std::move(makeCard))
    , tile_(tile)
{
    tile_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

CatGrid::Columns CatGrid::columnsFor(int width)
{
    const int count = std::max(1, (width + spacing) / (minimumColumn + spacing));
    const int each = std::clamp((width - spacing * (count - 1)) / count, minimumColumn, maximumColumn);
    return {count, each};
}

void CatGrid::setCats(std::vector<CatProfile> cats)
{
    for (auto card = cards_.begin(); card != cards_.end();) {
        const auto kept = std::ranges::find(cats, card->first, &CatProfile::id);
        if (kept == cats.end()) {
            delete card->second;
            card = cards_.erase(card);
        } else {
            card->second->setCat(*kept);
            ++card;
        }
    }
    cats_ = std::move(cats);
    updateGeometry();
    place();
}

int CatGrid::cardHeight() const
{
    // Every card is as tall: one line of name, two of tagline, one chip.
    if (!cards_.empty()) {
        return cards_.begin()->second->sizeHint().height();
    }
    return tile_->minimumHeight();
}

int CatGrid::rowHeight(std::size_t row, int columns) const
{
    const std::size_t tileRow = cats_.size() / static_cast<std::size_t>(columns);
    const int cards = cats_.empty() && row == tileRow ? 0 : cardHeight();
    return row == tileRow ? std::max({cards, tile_->minimumHeight(), tile_->sizeHint().height()}) : cards;
}

QRect CatGrid::placeOf(std::size_t index, int width) const
{
    const Columns columns = columnsFor(width);
    const int used = columns.count * columns.width + spacing * (columns.count - 1);
    const int left = std::max(0, (width - used) / 2);
    const std::size_t row = index / static_cast<std::size_t>(columns.count);
    const int column = static_cast<int>(index % static_cast<std::size_t>(columns.count));
    // Rows above the tile's are all a card tall.
    const int top = static_cast<int>(row) * (cardHeight() + spacing);
    return QRect(left + column * (columns.width + spacing), top, columns.width, rowHeight(row, columns.count));
}

int CatGrid::heightForWidth(int width) const
{
    return placeOf(cats_.size(), width).bottom() + 1;
}

QSize CatGrid::sizeHint() const
{
    return QSize(maximumColumn, heightForWidth(maximumColumn));
}

void CatGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CatGrid::reveal(const QRect& seen)
{
    if (seen.isEmpty()) {
        return;
    }
    bool made = false;
    for (std::size_t i = 0; i < cats_.size(); ++i) {
        if (cards_.contains(cats_[i].id) || !placeOf(i, width()).intersects(seen)) {
            continue;
        }
        CatCard* card = makeCard_(cats_[i], this);
        cards_.emplace(cats_[i].id, card);
        card->show();
        made = true;
    }
    if (made) {
        // The first card sets the rows' height, which may bring more into view.
        updateGeometry();
        place();
        reveal(seen);
    }
}

void CatGrid::place()
{
    for (std::size_t i = 0; i < cats_.size(); ++i) {
        if (const auto card = cards_.find(cats_[i].id); card != cards_.end()) {
            const QRect cell = placeOf(i, width());
            card->second->setGeometry(cell.x(), cell.y(), cell.width(), cardHeight());
        }
    }
    // The tile's paper lines up with the cards' paper, inside the room they
    // keep for their shadows.
    const QMargins room = cards_.empty() ? QMargins() : cards_.begin()->second->paperMargins();
    tile_->setGeometry(placeOf(cats_.size(), width()).marginsRemoved(room));
}

} // namespace nemi

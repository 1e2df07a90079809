#pragma once

#include "cats/CatProfile.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace nemi {

class CatCard;
class NewCatTile;

// The Cats tab's grid: as many columns of 200 to 260 points as fit, 16
// apart, centred, one card per cat in the store's order and then the
// new-cat tile. A card is made only when it first comes into view and is
// kept from then on, with its cat, while the cat stays installed.
class CatGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumn = 200;
    static constexpr int maximumColumn = 260;
    static constexpr int spacing = 16;

    using MakeCard = std::function<CatCard*(const CatProfile& cat, QWidget* parent)>;

    // The grid takes the tile.
    CatGrid(MakeCard makeCard, NewCatTile* tile, QWidget* parent = nullptr);

    // The cats shown now; cards of cats gone are dropped.
    void setCats(std::vector<CatProfile> cats);
    const std::vector<CatProfile>& cats() const { return cats_; }
    // The cards made so far, by cat id.
    const std::map<QString, CatCard*>& cards() const { return cards_; }
    NewCatTile& tile() const { return *tile_; }

    // Makes the cards of the part seen (in the grid's coordinates) not made yet.
    void reveal(const QRect& seen);

    // How many columns, and how wide, a width holds.
    struct Columns {
        int count = 1;
        int width = minimumColumn;
    };
    static Columns columnsFor(int width);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the item at the index (the tile after the cards) goes at a width.
    QRect placeOf(std::size_t index, int width) const;
    int cardHeight() const;
    int rowHeight(std::size_t row, int columns) const;
    void place();

    MakeCard makeCard_;
    NewCatTile* tile_;
    std::vector<CatProfile> cats_;
    std::map<QString, CatCard*> cards_;
};

} // namespace nemi

#pragma once

#include <QLayout>
#include <QMargins>

#include <functional>
#include <vector>

namespace nemi {

// A column of rows that line up by what they draw rather than by their
// widgets' bounds. The design's controls keep room around what they draw
// (a button's shadow, a field's focus ring): stacked as widgets, those rooms
// would widen the gaps and pull the rows' edges in by different amounts.
// Here every row's drawing spans the column (or sits centred or leading at
// its natural width), and the gaps are measured between drawings: rows of
// one group stand the group's spacing apart, groups the column's spacing
// plus what the upper group asks below itself. Hidden rows take no room.
// The column is at most maxWidth wide, centred in what it is given; its
// least height is the one it takes at that width (narrower, it asks more
// through heightForWidth), so that a host that scrolls it, which takes the
// least height as a floor, makes it no taller than its rows.
class VisualColumnLayout final : public QLayout {
    Q_OBJECT

public:
    enum class Fill { width, centred, leading };
    // The room a widget keeps around what it draws.
    using Room = std::function<QMargins()>;

    VisualColumnLayout(int spacing, int maxWidth, QWidget* parent = nullptr);
    ~VisualColumnLayout() override;

    // Rows go in top to bottom; a row without room draws to its edges.
    void addRow(QWidget* widget, int group, Fill fill, Room room = {});
    // The gap inside a group, and the extra gap below it.
    void setGroupSpacing(int group, int spacing, int paddingBelow = 0);
    // The most room any row keeps on each side: as contents margins, it
    // keeps the rows' shadows and rings inside the widget, which would cut
    // them off at its edges.
    QMargins reach() const;

    // The gap between groups.
    int spacing() const override { return spacing_; }
    void setSpacing(int spacing) override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    struct Row {
        QLayoutItem* item;
        int group;
        Fill fill;
        Room room;
    };
    struct Group {
        int spacing = 0;
        int paddingBelow = 0;
    };

    // Lays the rows out in the width (placing them when asked) and gives
    // the height they take.
    int run(const QRect& rect, bool place) const;
    Group groupOf(int group) const;

    int spacing_;
    int maxWidth_;
    std::vector<Row> rows_;
    std::vector<std::pair<int, Group>> groups_;
};

// The room of a widget whose drawing is the given rectangle of it, at any size.
QMargins roomAround(const QWidget& widget, const QRectF& drawn);

} // namespace nemi

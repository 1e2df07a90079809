#pragma once

#include "overlay/DrawnShape.h"
#include "render/CatLayer.h"
#include "render/TurnedPictures.h"

#include <QPointF>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace nemi {

class CatLayerStack;
class PictureWindow;

// The widget that shows one cat's layers inside an overlay view. It takes no
// input: presses on the cat belong to the overlay view beneath. Widgets sit
// on whole points and the cat is drawn on whole device pixels, so a cat
// between them is drawn at the nearest one; it is drawn again only when what
// it shows, or the pixel it lands on, changes. Where its overlay view offers
// a picture window, the cat is drawn into that window's picture and handed
// to the window system directly; the toolkit then paints nothing of the cat,
// not even around its moves.
class CatView final : public QWidget, public DrawnShape {
public:
    // The stack must outlive the view.
    explicit CatView(const CatLayerStack& stack, QWidget* parent = nullptr);
    CatView(const CatView&) = delete;
    CatView& operator=(const CatView&) = delete;
    ~CatView() override;

    // Puts the cat's picture, `size` points, with its top-left corner at
    // `origin` in the parent's coordinates (y down).
    void setPlacement(QPointF origin, QSizeF size);
    QPointF origin() const { return m_origin; }
    // The presence fade of the whole cat, 0 to 1. Where the desktop cannot
    // blend the overlay (no compositor) there is no fade: the cat shows
    // whole from half way and not at all below, as its transparent pixels
    // would show black.
    void setAlpha(double alpha);

    // The opaque pixels of the shown frames, where a desktop that cannot
    // blend translucent windows shows the cat; taken from the decoded
    // frames' shapes after a draw. Worked out when asked: a moving cat is
    // placed and then drawn in one frame, and the overlay asks once.
    QRegion drawnShape() const override;
    // Draws and takes the shape again when the layers changed since the
    // last time.
    void refresh();
    // Whether the cat is drawn into a picture window rather than by the toolkit.
    bool drawsOwnPicture() const { return m_window != nullptr; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The fade as drawn: the presence's where the overlay blends, else all
    // or nothing.
    double shownAlpha() const;
    QRegion opaqueRegion(const CatLayer& layer) const;
    // The opaque pixels of a layer's picture through a transform that turns or shears.
    QRegion turnedShape(const CatLayer& layer, const QTransform& whole) const;
    void refreshShape();
    // The overlay view's file icons changed where they lie, or lay, beneath the cat.
    bool iconsChangedBeneath();
    // Paints the layers with the picture's top-left corner at `offset`.
    void paint(QPainter& painter, QPointF offset) const;
    void openPictureWindow();
    // Draws the layers into the picture window's next picture.
    void drawPicture();
    // Where the picture window lies for the widget at `rect` (the parent's
    // coordinates): in the top-level window, in device pixels, moved by the
    // fraction of a point the widget cannot take.
    QRect windowRect(const QRect& rect) const;
    // The part of the origin below a whole point, on the device's pixel grid.
    QPointF pixelOffset() const;

    const CatLayerStack& m_stack;
    QPointF m_origin;
    QSizeF m_size;
    QPointF m_offset;
    double m_alpha = 1;
    // What was painted last, and the list the next frame's look is read
    // into; both keep their storage.
    std::vector<CatLayer::Look> m_shown;
    std::vector<CatLayer::Look> m_next;
    bool m_shownKnown = false;
    // The picture stays but lands on another pixel: only the shape moves.
    bool m_shapeStale = false;
    // The shape is to be taken again from the layers when next asked for.
    mutable bool m_shapeDue = false;
    mutable QRegion m_shape;
    // Where the shape was taken, and whether what is shown changed since: a
    // cat that only lands on another pixel keeps its shape, moved.
    mutable QPointF m_shapeOffset;
    mutable bool m_shapeLookChanged = true;
    std::unique_ptr<PictureWindow> m_window;
    // Where each of the window's pictures was last painted, by its pixels.
    std::vector<std::pair<const uchar*, QRect>> m_painted;
    QSize m_paintedSize;
    // Where the shown picture was painted.
    QRect m_shownPainted;
    // The overlay view's icon changes seen, and whether the picture holds icons.
    std::uint64_t m_iconChanges = 0;
    bool m_iconsBeneath = false;
    // Turned shapes by picture and turn, with when each was last used: a
    // walk loop's pictures at one lean, both ways round, stay while the
    // shapes of a lean that changes come and go.
    using TurnKey = std::pair<qint64, std::array<std::int64_t, 4>>;
    static constexpr std::size_t turnedShapesKept = 128;
    mutable std::map<TurnKey, std::pair<QRegion, std::uint64_t>> m_turnedShapes;
    mutable std::uint64_t m_shapeUses = 0;
};

} // namespace nemi

#pragma once

#include "overlay/DrawnShape.h"
#include "render/CatLayer.h"

#include <QPointF>
#include <QWidget>

#include <vector>

namespace nemi {

class CatLayerStack;

// The widget that shows one cat's layers inside an overlay view. It takes no
// input: presses on the cat belong to the overlay view beneath. Widgets sit
// on whole points and the cat is drawn on whole device pixels, so a cat
// between them is drawn at the nearest one; it is repainted only when what
// it shows, or the pixel it lands on, changes.
class CatView final : public QWidget, public DrawnShape {
public:
    // The stack must outlive the view.
    explicit CatView(const CatLayerStack& stack, QWidget* parent = nullptr);

    // Puts the cat's picture, `size` points, with its top-left corner at
    // `origin` in the parent's coordinates (y down).
    void setPlacement(QPointF origin, QSizeF size);
    QPointF origin() const { return m_origin; }
    // The presence fade of the whole cat, 0 to 1.
    void setAlpha(double alpha);

    // The opaque pixels of the shown frames, where a desktop that cannot
    // blend translucent windows shows the cat; taken from the decoded
    // frames' shapes after a draw.
    QRegion drawnShape() const override { return m_shape; }
    // Repaints and takes the shape again when the layers changed since the
    // last time.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRegion opaqueRegion(const CatLayer& layer) const;
    void refreshShape();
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
    QRegion m_shape;
};

} // namespace nemi

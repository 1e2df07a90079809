#pragma once

#include "overlay/DrawnShape.h"
#include "render/CatLayer.h"

#include <QPointF>
#include <QWidget>

#include <array>
#include <map>
#include <vector>

namespace nemi {

class CatLayerStack;

// The widget that shows one cat's layers inside an overlay view. It takes no
// input: presses on the cat belong to the overlay view beneath. Widgets sit
// on whole points, so a cat between points is painted shifted by the rest.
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
    // blend translucent windows shows the cat; recomputed after a draw.
    QRegion drawnShape() const override { return m_shape; }
    // Repaints and measures the shape again when the layers changed since
    // the last time.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CatLayerStack& m_stack;
    QPointF m_origin;
    QSizeF m_size;
    QRegion opaqueRegion(const CatLayer& layer) const;
    // The opaque pixels of a picture, in its own pixels.
    const QRegion& mask(const QImage& picture) const;
    // The opaque pixels of a picture through a transform that turns or shears.
    QRegion turnedMask(const QImage& picture, const QTransform& whole) const;
    void refreshShape();

    double m_alpha = 1;
    std::vector<CatLayer::Look> m_shown;
    QRegion m_shape;
    // The opaque pixels of the last picture measured, by its cache key.
    mutable qint64 m_maskKey = 0;
    mutable QRegion m_mask;
    // Turned masks by picture and turn: a walk loop's pictures at one lean, both ways round.
    using TurnKey = std::array<qint64, 5>;
    static constexpr std::size_t turnedMasksKept = 96;
    mutable std::map<TurnKey, QRegion> m_turnedMasks;
};

} // namespace nemi

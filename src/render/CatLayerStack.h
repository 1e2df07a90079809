#pragma once

#include "render/CatLayer.h"

#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;

namespace nemi {

// The layers that draw one cat, back to front: a soft ground shadow, the dust
// sprites, and the body holding the shown frame with the outgoing frame of a
// cross-fade above it. The renderer owns one; each copy of the cat on another
// screen owns another and follows the first with `mirror`.
class CatLayerStack {
public:
    // dustCount is clamped to 0 or more. Pictures are painted at the pixel
    // density of whatever the stack is painted into.
    explicit CatLayerStack(int dustCount);
    CatLayerStack(const CatLayerStack&) = delete;
    CatLayerStack& operator=(const CatLayerStack&) = delete;

    // Sizes the layers for a view of `size` points and a shadow of `shadowSize`.
    void layout(QSizeF size, QSizeF shadowSize);

    // Makes this stack look like `other`: its shadow, body, frames and as many
    // dust sprites as both have.
    void mirror(const CatLayerStack& other);

    // Everything the stack draws, layer by layer, into a list that keeps
    // its storage from frame to frame.
    void look(std::vector<CatLayer::Look>& into) const;
    // Where in that list the layers the cat's outline is taken through lie
    // (the body, the content, the front and the fade frame): the shadow and
    // the dust sprites change no outline.
    static constexpr std::size_t outlineLooksBegin = 2;
    static constexpr std::size_t outlineLooksEnd = 6;

    // Where `paint` paints into a view `viewHeight` points tall, in the
    // view's coordinates (y down).
    QRectF paintedBounds(double viewHeight) const;

    // Paints the tree into a view `viewHeight` points tall; the painter's
    // coordinates are the view's own (y down).
    void paint(QPainter& painter, double viewHeight) const;

    CatLayer shadow;
    CatLayer dust;
    std::vector<std::unique_ptr<CatLayer>> sprites;
    CatLayer body;
    CatLayer content;
    CatLayer front;
    CatLayer fade;

private:
    static void copy(const CatLayer& from, CatLayer& to);
};

} // namespace nemi

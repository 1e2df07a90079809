#pragma once

#include <QPointF>
#include <QWidget>

namespace nemi {

class CatLayerStack;

// The widget that shows one cat's layers inside an overlay view. It takes no
// input: presses on the cat belong to the overlay view beneath. Widgets sit
// on whole points, so a cat between points is painted shifted by the rest.
class CatView final : public QWidget {
public:
    // The stack must outlive the view.
    explicit CatView(const CatLayerStack& stack, QWidget* parent = nullptr);

    // Puts the cat's picture, `size` points, with its top-left corner at
    // `origin` in the parent's coordinates (y down).
    void setPlacement(QPointF origin, QSizeF size);
    QPointF origin() const { return m_origin; }
    // The presence fade of the whole cat, 0 to 1.
    void setAlpha(double alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CatLayerStack& m_stack;
    QPointF m_origin;
    QSizeF m_size;
    double m_alpha = 1;
};

} // namespace nemi

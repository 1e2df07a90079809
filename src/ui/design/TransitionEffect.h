#pragma once

#include <QGraphicsEffect>

#include <optional>

namespace nemi {

// Draws a widget and everything in it faded, scaled about its centre (or
// another point of its own) and shifted down, for views that come and go
// with a motion. Only what its window can show of the widget is drawn, so a
// row as tall as a long answer costs what the window shows of it. It draws a
// picture of the widget at every state, never the widget straight onto the
// window, so a part within that moves by an effect of its own is drawn too
// (Qt's opacity effect, once opaque, draws straight and holds the window's
// painter meanwhile, which the part's effect then cannot begin).
class TransitionEffect final : public QGraphicsEffect {
public:
    // The effect of the widget it is given to, which owns it.
    explicit TransitionEffect(QWidget* target);

    void setState(double opacity, double scale, double offsetY);
    // Where it scales about, in the widget's coordinates; none: its centre.
    void setAnchor(std::optional<QPointF> anchor);
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }

protected:
    void draw(QPainter* painter) override;

private:
    double opacity_ = 1;
    double scale_ = 1;
    double offsetY_ = 0;
    std::optional<QPointF> anchor_;
    QWidget* target_;
};

} // namespace nemi

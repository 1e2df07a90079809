#pragma once

#include <QGraphicsEffect>

namespace nemi {

// Draws a widget and everything in it faded, scaled about its centre and
// shifted down, for views that come and go with a motion.
class TransitionEffect final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setState(double opacity, double scale, double offsetY);
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }

protected:
    void draw(QPainter* painter) override;

private:
    double opacity_ = 1;
    double scale_ = 1;
    double offsetY_ = 0;
};

} // namespace nemi

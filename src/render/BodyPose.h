#pragma once

#include <QPointF>
#include <QTransform>

#include <optional>

namespace nemi {

// How the body is drawn over the clip frame this tick: squashed or
// stretched (area kept), leaned, lifted and swung. Points and angles are
// y up, angles in radians counter-clockwise.
struct BodyPose {
    double scaleX = 1;
    double scaleY = 1;
    double lean = 0;
    double lift = 0;
    double swing = 0;
    // The swing's pivot relative to the feet point (where the pointer holds the cat).
    std::optional<QPointF> pivotOffset;

    static BodyPose rest() { return {}; }
    bool isRest() const { return *this == rest(); }

    // Scales and leans about p, lifts, then swings about p + pivotOffset.
    QTransform affine(QPointF p) const
    {
        QTransform t = QTransform::fromTranslate(-p.x(), -p.y()) * QTransform::fromScale(scaleX, scaleY)
            * QTransform().rotateRadians(lean) * QTransform::fromTranslate(p.x(), p.y() + lift);
        if (pivotOffset && swing != 0) {
            const QPointF q = p + *pivotOffset;
            t = t * QTransform::fromTranslate(-q.x(), -q.y()) * QTransform().rotateRadians(swing)
                * QTransform::fromTranslate(q.x(), q.y());
        }
        return t;
    }

    bool operator==(const BodyPose&) const = default;
};

} // namespace nemi

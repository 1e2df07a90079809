#pragma once

#include <QPointF>
#include <QTransform>

#include <cmath>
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

    // The pose as it is drawn on a body `reach` points from its pivot to its
    // farthest edge: each turn and scale taken to the nearest step that moves
    // that edge by a quarter of a point. Poses closer than that look the
    // same, so a walk whose lean wavers in the springs draws no new picture
    // and keeps meeting the turned pictures it has drawn.
    BodyPose drawn(double reach) const
    {
        if (!(reach > 0) || !std::isfinite(reach)) {
            return *this;
        }
        const double step = 0.25 / reach;
        const auto snap = [step](double v) { return std::isfinite(v) ? std::round(v / step) * step : v; };
        BodyPose pose = *this;
        pose.scaleX = 1 + snap(scaleX - 1);
        pose.scaleY = 1 + snap(scaleY - 1);
        pose.lean = snap(lean);
        pose.swing = snap(swing);
        return pose;
    }

    bool operator==(const BodyPose&) const = default;
};

} // namespace nemi

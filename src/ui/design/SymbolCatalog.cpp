#include "ui/design/SymbolCatalog.h"

#include "core/design/NemiShapes.h"
#include "ui/design/ShapePaths.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

namespace nemi::SymbolCatalog {

namespace {

// Glyphs are drawn on a 24-unit square; strokes are a semibold 2.2 units.
constexpr double grid = 24;
constexpr double weight = 2.2;

QPainterPath strokeOf(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first) {
            path.moveTo(p);
            first = false;
        } else {
            path.lineTo(p);
        }
    }
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath ellipse(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath roundRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath rotated(const QPainterPath& path, QPointF centre, double degrees)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

QPainterPath scaledAbout(const QPainterPath& path, QPointF centre, double factor)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(factor, factor);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

// A glyph: solid parts, each filled on its own, with cut-outs taken from all.
class Glyph {
public:
    Glyph& fill(const QPainterPath& path)
    {
        parts_.push_back(path.simplified());
        return *this;
    }
    Glyph& stroke(const QPainterPath& path, double width = weight, Qt::PenCapStyle cap = Qt::RoundCap)
    {
        parts_.push_back(strokeOf(path, width, cap));
        return *this;
    }
    Glyph& cut(const QPainterPath& path)
    {
        const QPainterPath hole = path.simplified();
        for (QPainterPath& part : parts_) {
            part = part.subtracted(hole).simplified();
        }
        return *this;
    }
    Glyph& cutStroke(const QPainterPath& path, double width = weight, Qt::PenCapStyle cap = Qt::RoundCap)
    {
        return cut(strokeOf(path, width, cap));
    }
    // Another glyph laid over this one, with a gap of `gap` units cut around it.
    Glyph& overlay(const Glyph& other, double gap = 0)
    {
        if (gap > 0) {
            for (const QPainterPath& part : other.parts_) {
                cut(part.united(strokeOf(part, 2 * gap)));
            }
        }
        parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
        return *this;
    }
    Glyph mapped(const QTransform& transform) const
    {
        Glyph out;
        for (const QPainterPath& part : parts_) {
            out.parts_.push_back(transform.map(part));
        }
        return out;
    }
    // Everything of the glyph as one outline, for cutting it out of another.
    QPainterPath outline() const
    {
        QPainterPath all;
        for (const QPainterPath& part : parts_) {
            all = all.united(part);
        }
        return all;
    }
    const std::vector<QPainterPath>& parts() const { return parts_; }

private:
    std::vector<QPainterPath> parts_;
};

QTransform about(QPointF centre, double factor, QPointF to)
{
    QTransform t;
    t.translate(to.x(), to.y());
    t.scale(factor, factor);
    t.translate(-centre.x(), -centre.y());
    return t;
}

const QPointF mid(12, 12);

// A filled disc with a smaller glyph knocked out of its middle.
Glyph inDisc(const Glyph& inner, double factor = 0.62)
{
    Glyph g;
    g.fill(disc(mid, 10.5));
    g.cut(inner.mapped(about(mid, factor, mid)).outline());
    return g;
}

// A small round badge at the lower right, kept apart from the glyph under it.
Glyph withBadge(Glyph base, const Glyph& mark)
{
    const QPointF centre(18, 18);
    Glyph badge;
    badge.fill(disc(centre, 5.5));
    badge.cut(mark.mapped(about(mid, 0.4, centre)).outline());
    base.overlay(badge, 1.2);
    return base;
}

Glyph checkmark(double width = weight + 0.4)
{
    return Glyph().stroke(polyline({{5, 12.5}, {10, 17.5}, {19, 6.5}}), width);
}

Glyph xmark(double width = weight + 0.2)
{
    return Glyph().stroke(polyline({{6, 6}, {18, 18}}), width).stroke(polyline({{18, 6}, {6, 18}}), width);
}

Glyph plus(double width = weight + 0.2)
{
    return Glyph().stroke(polyline({{12, 4.5}, {12, 19.5}}), width).stroke(polyline({{4.5, 12}, {19.5, 12}}), width);
}

Glyph exclamation()
{
    return Glyph().stroke(polyline({{12, 4}, {12, 14}}), 3.2).fill(disc({12, 19.5}, 1.9));
}

Glyph infoMark()
{
    return Glyph().fill(disc({12, 5.5}, 2)).stroke(polyline({{12, 10}, {12, 19}}), 3.2);
}

QPainterPath bubble(const QRectF& body, bool tailLeft)
{
    QPainterPath path = roundRect(body, 5);
    const double y = body.bottom();
    if (tailLeft) {
        path = path.united(polygon({{body.left() + 3, y - 2}, {body.left() + 1.5, y + 4}, {body.left() + 9, y - 2}}));
    } else {
        path = path.united(polygon({{body.right() - 3, y - 2}, {body.right() - 1.5, y + 4}, {body.right() - 9, y - 2}}));
    }
    return path;
}

QPainterPath bellShape()
{
    QPainterPath path;
    path.moveTo(12, 3);
    path.cubicTo(7.5, 3, 5.5, 6.5, 5.5, 10.5);
    path.lineTo(5.5, 14);
    path.lineTo(3.5, 17.5);
    path.lineTo(20.5, 17.5);
    path.lineTo(18.5, 14);
    path.lineTo(18.5, 10.5);
    path.cubicTo(18.5, 6.5, 16.5, 3, 12, 3);
    path.closeSubpath();
    return path.united(ellipse({12, 19.5}, 2.6, 2.2)).united(disc({12, 2.8}, 1.4));
}

Glyph bell()
{
    return Glyph().fill(bellShape());
}

QPainterPath slashBand()
{
    return strokeOf(polyline({{3.5, 3.5}, {20.5, 20.5}}), weight);
}

Glyph slashed(Glyph base)
{
    base.cut(strokeOf(polyline({{3.5, 3.5}, {20.5, 20.5}}), weight + 2.6));
    base.fill(slashBand());
    return base;
}

QPainterPath eyeShape()
{
    QPainterPath path;
    path.moveTo(1.5, 12);
    path.quadTo(12, -1, 22.5, 12);
    path.quadTo(12, 25, 1.5, 12);
    path.closeSubpath();
    return path;
}

Glyph eye()
{
    return Glyph().fill(eyeShape()).cut(disc(mid, 5)).fill(disc(mid, 3));
}

QPainterPath personShape()
{
    QPainterPath body;
    body.moveTo(4, 21);
    body.cubicTo(4, 15.5, 7.5, 13.5, 12, 13.5);
    body.cubicTo(16.5, 13.5, 20, 15.5, 20, 21);
    body.closeSubpath();
    return body.united(disc({12, 7.5}, 4.3));
}

QPainterPath pageShape(const QRectF& r, double fold)
{
    return polygon({{r.left(), r.top()}, {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, {r.right(), r.bottom()},
        {r.left(), r.bottom()}});
}

Glyph page(const QRectF& r)
{
    Glyph g;
    g.fill(roundRect(r, 2).intersected(pageShape(r, 5)));
    g.cut(polygon({{r.right() - 5, r.top() - 1}, {r.right() - 5, r.top() + 5}, {r.right() + 1, r.top() + 5}}));
    g.fill(polygon({{r.right() - 4, r.top()}, {r.right() - 4, r.top() + 4}, {r.right(), r.top() + 4}}));
    return g;
}

Glyph pageOutline(const QRectF& r)
{
    QPainterPath outline = pageShape(r, 5);
    Glyph g;
    g.stroke(outline, 1.9);
    g.stroke(polyline({{r.right() - 5, r.top()}, {r.right() - 5, r.top() + 5}, {r.right(), r.top() + 5}}), 1.6);
    return g;
}

QPainterPath folderShape()
{
    QPainterPath tab = roundRect(QRectF(2, 4, 9, 6), 2);
    return tab.united(roundRect(QRectF(2, 7, 20, 13.5), 2.5));
}

QPainterPath cursorArrow()
{
    return polygon({{5, 3}, {5, 19}, {9, 15.2}, {11.8, 21.2}, {14.6, 20}, {11.9, 14.2}, {17.2, 14}});
}

Glyph cursor(const QPointF& at, double factor)
{
    Glyph g;
    g.fill(cursorArrow());
    return g.mapped(about({5, 3}, factor, at));
}

QPainterPath gearShape()
{
    QPainterPath gear = disc(mid, 7);
    for (int i = 0; i < 8; ++i) {
        gear = gear.united(rotated(roundRect(QRectF(10.2, 1.8, 3.6, 5), 1), mid, 45.0 * i));
    }
    return gear;
}

QPainterPath handShape(bool spread)
{
    QPainterPath hand = roundRect(QRectF(6.5, 10, 12, 11.5), 5);
    const double fingers[4][3] = {{8, 4.5, spread ? -12.0 : -3.0}, {11, 2.8, spread ? -4.0 : 0.0},
        {14, 3.2, spread ? 4.0 : 2.0}, {17, 5.2, spread ? 12.0 : 4.0}};
    for (const auto& finger : fingers) {
        const QRectF bar(finger[0] - 1.4, finger[1], 2.8, 11);
        hand = hand.united(rotated(roundRect(bar, 1.4), QPointF(finger[0], 14), finger[2]));
    }
    const QRectF thumb(3.2, 10.5, 2.8, 8);
    return hand.united(rotated(roundRect(thumb, 1.4), QPointF(4.6, 17), spread ? -40 : -30));
}

QPainterPath crescent(QPointF centre, double radius)
{
    return disc(centre, radius).subtracted(disc(centre + QPointF(radius * 0.55, -radius * 0.45), radius * 0.85));
}

QPainterPath sparkle(QPointF centre, double side)
{
    return starPath(NemiStar{0.28}, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
}

QPainterPath pencilShape()
{
    QPainterPath body = polygon({{3, 21}, {4, 16}, {15.5, 4.5}, {19.5, 8.5}, {8, 20}});
    return body.united(rotated(roundRect(QRectF(15, 2.2, 6.5, 4), 1.5), QPointF(18.25, 4.2), 45));
}

QPainterPath wifiArc(double radius)
{
    QPainterPath arc;
    const QRectF box(12 - radius, 19 - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, 135);
    arc.arcTo(box, 135, -90);
    return arc;
}

using Builder = std::function<Glyph()>;

const std::map<QString, Builder>& builders()
{
    static const std::map<QString, Builder> table = {
        {QStringLiteral("app.fill"), [] { return Glyph().fill(pillPath(NemiPillShape{6, 0}, QRectF(3, 3, 18, 18))); }},
        {QStringLiteral("arrow.clockwise"),
            [] {
                QPainterPath arc;
                const QRectF box(4, 4, 16, 16);
                arc.arcMoveTo(box, 80);
                arc.arcTo(box, 80, -300);
                return Glyph().stroke(arc).fill(polygon({{16.5, 1.5}, {21.5, 7.5}, {14, 8.5}}));
            }},
        {QStringLiteral("arrow.right.doc.on.clipboard"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(4, 4, 14, 18), 2.5), 1.9);
                g.fill(roundRect(QRectF(8, 2, 6, 4), 1.5));
                g.overlay(Glyph()
                              .stroke(polyline({{10, 14}, {21, 14}}), 2.2)
                              .stroke(polyline({{17.5, 10.5}, {21, 14}, {17.5, 17.5}}), 2.2),
                    1.2);
                return g;
            }},
        {QStringLiteral("arrow.up"),
            [] {
                return Glyph()
                    .stroke(polyline({{12, 20}, {12, 5}}), weight + 0.4)
                    .stroke(polyline({{5.5, 11}, {12, 4.5}, {18.5, 11}}), weight + 0.4);
            }},
        {QStringLiteral("arrow.up.and.down"),
            [] {
                return Glyph()
                    .stroke(polyline({{12, 3.5}, {12, 20.5}}))
                    .stroke(polyline({{7.5, 8}, {12, 3.5}, {16.5, 8}}))
                    .stroke(polyline({{7.5, 16}, {12, 20.5}, {16.5, 16}}));
            }},
        {QStringLiteral("bell.badge.fill"),
            [] {
                Glyph g = bell();
                g.overlay(Glyph().fill(disc({18.5, 5}, 3.5)), 1.3);
                return g;
            }},
        {QStringLiteral("bell.fill"), [] { return bell(); }},
        {QStringLiteral("bell.slash.fill"), [] { return slashed(bell()); }},
        {QStringLiteral("bubble.left.and.bubble.right.fill"),
            [] {
                Glyph back;
                back.fill(bubble(QRectF(9, 2.5, 13, 10), false));
                Glyph front;
                front.fill(bubble(QRectF(2, 9, 14, 10.5), true));
                back.overlay(front, 1.4);
                return back;
            }},
        {QStringLiteral("calendar"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(3, 5, 18, 16), 3), 1.9);
                g.fill(roundRect(QRectF(3, 5, 18, 5), 2.5));
                g.stroke(polyline({{8, 2.5}, {8, 6.5}}), 2);
                g.stroke(polyline({{16, 2.5}, {16, 6.5}}), 2);
                for (double y : {13.5, 17.5}) {
                    for (double x : {7.5, 12.0, 16.5}) {
                        g.fill(disc({x, y}, 1.2));
                    }
                }
                return g;
            }},
        {QStringLiteral("cat.fill"),
            [] {
                QPainterPath head = ellipse({12, 14}, 9, 7.5);
                head = head.united(polygon({{3.5, 12}, {4.5, 2.5}, {10.5, 8}}));
                head = head.united(polygon({{20.5, 12}, {19.5, 2.5}, {13.5, 8}}));
                Glyph g;
                g.fill(head);
                g.cut(ellipse({8.5, 13.5}, 1.4, 1.9));
                g.cut(ellipse({15.5, 13.5}, 1.4, 1.9));
                g.cut(polygon({{10.8, 17}, {13.2, 17}, {12, 18.5}}));
                return g;
            }},
        {QStringLiteral("checkmark"), [] { return checkmark(); }},
        {QStringLiteral("checkmark.circle.fill"), [] { return inDisc(checkmark(3.4)); }},
        {QStringLiteral("chevron.right"),
            [] { return Glyph().stroke(polyline({{9, 4.5}, {16.5, 12}, {9, 19.5}}), weight + 0.4); }},
        {QStringLiteral("circle"), [] { return Glyph().stroke(disc(mid, 9.5), 1.9); }},
        {QStringLiteral("circle.lefthalf.filled"),
            [] {
                Glyph g;
                g.stroke(disc(mid, 9.5), 1.9);
                QPainterPath leftHalf;
                leftHalf.addRect(QRectF(0, 0, 12, 24));
                g.fill(disc(mid, 9.5).intersected(leftHalf));
                return g;
            }},
        {QStringLiteral("clock.fill"),
            [] {
                Glyph g;
                g.fill(disc(mid, 10.5));
                g.cutStroke(polyline({{12, 6}, {12, 12}, {16, 14.5}}), 2.4);
                return g;
            }},
        {QStringLiteral("cursorarrow.click"),
            [] {
                Glyph g = cursor({9, 8}, 0.78);
                for (const auto& ray : {std::pair(QPointF(6, 2), QPointF(7, 4.5)), std::pair(QPointF(1.5, 6.5), QPointF(4, 7.5)),
                         std::pair(QPointF(2, 12.5), QPointF(4.5, 11.2)), std::pair(QPointF(11.5, 2), QPointF(10.5, 4.5))}) {
                    g.stroke(polyline({ray.first, ray.second}), 1.8);
                }
                return g;
            }},
        {QStringLiteral("cursorarrow.click.2"),
            [] {
                Glyph g = cursor({10, 9}, 0.72);
                QPainterPath inner;
                inner.arcMoveTo(QRectF(4, 3, 12, 12), 110);
                inner.arcTo(QRectF(4, 3, 12, 12), 110, 120);
                QPainterPath outer;
                outer.arcMoveTo(QRectF(0.5, -0.5, 19, 19), 110);
                outer.arcTo(QRectF(0.5, -0.5, 19, 19), 110, 120);
                return g.stroke(inner, 1.8).stroke(outer, 1.8);
            }},
        {QStringLiteral("cursorarrow.motionlines"),
            [] {
                Glyph g = cursor({10, 3}, 0.85);
                g.stroke(polyline({{1.5, 9}, {6.5, 9}}), 1.8);
                g.stroke(polyline({{3, 13}, {7.5, 13}}), 1.8);
                g.stroke(polyline({{1.5, 17}, {7, 17}}), 1.8);
                return g;
            }},
        {QStringLiteral("display"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(2.5, 3.5, 19, 13), 2.5), 1.9);
                g.fill(roundRect(QRectF(10.5, 16, 3, 4), 0.5));
                g.fill(roundRect(QRectF(7, 19.5, 10, 2.2), 1.1));
                return g;
            }},
        {QStringLiteral("doc.fill"), [] { return page(QRectF(5, 2, 14, 20)); }},
        {QStringLiteral("doc.on.clipboard.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(3.5, 4, 15, 18), 2.5));
                g.cut(roundRect(QRectF(7.5, 1.5, 7, 5), 2));
                g.fill(roundRect(QRectF(8.5, 2, 5, 3.5), 1.2));
                g.overlay(page(QRectF(12, 9.5, 10, 13)), 1.2);
                return g;
            }},
        {QStringLiteral("doc.on.doc"),
            [] {
                Glyph g = pageOutline(QRectF(8.5, 6.5, 12, 16));
                Glyph back;
                back.stroke(polyline({{5.5, 18}, {3.5, 18}, {3.5, 2}, {12, 2}, {15.5, 5}}), 1.9);
                g.overlay(back);
                return g;
            }},
        {QStringLiteral("doc.on.doc.fill"),
            [] {
                Glyph back = page(QRectF(3, 1.5, 12, 16));
                back.overlay(page(QRectF(8.5, 6.5, 12, 16)), 1.3);
                return back;
            }},
        {QStringLiteral("doc.text.fill"),
            [] {
                Glyph g = page(QRectF(5, 2, 14, 20));
                for (double y : {11.0, 14.5, 18.0}) {
                    g.cutStroke(polyline({{8.5, y}, {15.5, y}}), 1.7);
                }
                return g;
            }},
        {QStringLiteral("doc.viewfinder.fill"),
            [] {
                Glyph g;
                for (const auto& corner : {polyline({{2, 7}, {2, 2}, {7, 2}}), polyline({{17, 2}, {22, 2}, {22, 7}}),
                         polyline({{22, 17}, {22, 22}, {17, 22}}), polyline({{7, 22}, {2, 22}, {2, 17}})}) {
                    g.stroke(corner, 1.9);
                }
                g.overlay(page(QRectF(7, 5.5, 10, 13)));
                return g;
            }},
        {QStringLiteral("ellipsis"),
            [] { return Glyph().fill(disc({5, 12}, 2)).fill(disc({12, 12}, 2)).fill(disc({19, 12}, 2)); }},
        {QStringLiteral("envelope.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(2, 5, 20, 14), 3));
                g.cutStroke(polyline({{3.5, 7}, {12, 13.5}, {20.5, 7}}), 1.8);
                return g;
            }},
        {QStringLiteral("exclamationmark.bubble.fill"),
            [] {
                Glyph g;
                g.fill(bubble(QRectF(2.5, 3, 19, 14.5), true));
                g.cut(exclamation().mapped(about(mid, 0.55, {12, 10.2})).outline());
                return g;
            }},
        {QStringLiteral("exclamationmark.triangle.fill"),
            [] {
                QPainterPath triangle = strokeOf(polygon({{12, 3.5}, {21.5, 20}, {2.5, 20}}), 2.5);
                triangle = triangle.united(polygon({{12, 3.5}, {21.5, 20}, {2.5, 20}}));
                Glyph g;
                g.fill(triangle);
                g.cut(exclamation().mapped(about(mid, 0.55, {12, 14.2})).outline());
                return g;
            }},
        {QStringLiteral("eye.fill"), [] { return eye(); }},
        {QStringLiteral("eye.slash.fill"), [] { return slashed(eye()); }},
        {QStringLiteral("folder.badge.plus"), [] { return withBadge(Glyph().fill(folderShape()), plus(3)); }},
        {QStringLiteral("folder.fill"), [] { return Glyph().fill(folderShape()); }},
        {QStringLiteral("gearshape.fill"), [] { return Glyph().fill(gearShape()).cut(disc(mid, 3.2)); }},
        {QStringLiteral("globe"),
            [] {
                Glyph g;
                g.stroke(disc(mid, 9.5), 1.8);
                g.stroke(ellipse(mid, 4.2, 9.5), 1.6);
                g.stroke(polyline({{2.5, 12}, {21.5, 12}}), 1.6);
                g.stroke(polyline({{4, 7}, {20, 7}}), 1.4);
                g.stroke(polyline({{4, 17}, {20, 17}}), 1.4);
                return g;
            }},
        {QStringLiteral("hand.draw.fill"),
            [] {
                Glyph g;
                g.fill(scaledAbout(handShape(false), {15, 13}, 0.75).translated(2, 0));
                QPainterPath squiggle;
                squiggle.moveTo(1.5, 20);
                squiggle.cubicTo(4, 15, 6, 24, 9, 20);
                g.overlay(Glyph().stroke(squiggle, 1.8), 1);
                return g;
            }},
        {QStringLiteral("hand.raised.fill"), [] { return Glyph().fill(handShape(false)); }},
        {QStringLiteral("hand.raised.fingers.spread.fill"), [] { return Glyph().fill(handShape(true)); }},
        {QStringLiteral("hand.tap.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(8, 12, 12, 10), 4));
                g.fill(roundRect(QRectF(8.6, 5.5, 3.2, 11), 1.6));
                QPainterPath arc;
                arc.arcMoveTo(QRectF(4.7, 1, 10, 10), 160);
                arc.arcTo(QRectF(4.7, 1, 10, 10), 160, -140);
                g.overlay(Glyph().stroke(arc, 1.6), 1);
                return g;
            }},
        {QStringLiteral("hourglass"),
            [] {
                Glyph g;
                g.stroke(polyline({{5, 2.5}, {19, 2.5}}));
                g.stroke(polyline({{5, 21.5}, {19, 21.5}}));
                g.stroke(polyline({{7, 3}, {7, 6}, {12, 12}, {17, 6}, {17, 3}}), 1.8);
                g.stroke(polyline({{7, 21}, {7, 18}, {12, 12}, {17, 18}, {17, 21}}), 1.8);
                g.fill(polygon({{9, 19.5}, {12, 16}, {15, 19.5}}));
                return g;
            }},
        {QStringLiteral("info.circle.fill"), [] { return inDisc(infoMark(), 0.55); }},
        {QStringLiteral("keyboard"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(1.5, 5.5, 21, 13), 2.5), 1.8);
                for (double x : {6.0, 10.0, 14.0, 18.0}) {
                    g.fill(roundRect(QRectF(x - 1, 8.5, 2, 2), 0.5));
                    g.fill(roundRect(QRectF(x - 1, 11.5, 2, 2), 0.5));
                }
                g.fill(roundRect(QRectF(7, 14.8, 10, 1.8), 0.6));
                return g;
            }},
        {QStringLiteral("keyboard.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(1.5, 5.5, 21, 13), 3));
                for (double x : {6.0, 10.0, 14.0, 18.0}) {
                    g.cut(roundRect(QRectF(x - 1.1, 8.3, 2.2, 2.2), 0.5));
                    g.cut(roundRect(QRectF(x - 1.1, 11.4, 2.2, 2.2), 0.5));
                }
                g.cut(roundRect(QRectF(7, 14.6, 10, 2), 0.7));
                return g;
            }},
        {QStringLiteral("ladybug.fill"),
            [] {
                Glyph g;
                g.fill(ellipse({12, 14}, 8, 8.5));
                g.fill(ellipse({12, 5.5}, 4, 3));
                g.cutStroke(polyline({{12, 6.5}, {12, 22.5}}), 1.2);
                g.cut(disc({8.5, 12}, 1.6));
                g.cut(disc({15.5, 12}, 1.6));
                g.cut(disc({9, 17.5}, 1.4));
                g.cut(disc({15, 17.5}, 1.4));
                return g;
            }},
        {QStringLiteral("list.bullet"),
            [] {
                Glyph g;
                for (double y : {6.0, 12.0, 18.0}) {
                    g.fill(disc({4.5, y}, 1.8));
                    g.stroke(polyline({{9, y}, {21, y}}), 2);
                }
                return g;
            }},
        {QStringLiteral("list.bullet.rectangle.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(2, 3.5, 20, 17), 3.5));
                for (double y : {8.0, 12.0, 16.0}) {
                    g.cut(disc({6.5, y}, 1.3));
                    g.cutStroke(polyline({{9.5, y}, {18, y}}), 1.6);
                }
                return g;
            }},
        {QStringLiteral("lock.fill"),
            [] {
                Glyph g;
                QPainterPath shackle;
                shackle.moveTo(7.5, 11);
                shackle.lineTo(7.5, 7.5);
                shackle.cubicTo(7.5, 1.5, 16.5, 1.5, 16.5, 7.5);
                shackle.lineTo(16.5, 11);
                g.stroke(shackle, 2.4, Qt::FlatCap);
                g.fill(roundRect(QRectF(4.5, 10.5, 15, 11.5), 2.5));
                return g;
            }},
        {QStringLiteral("macwindow"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(2.5, 4, 19, 16), 2.5), 1.8);
                g.fill(roundRect(QRectF(2.5, 4, 19, 5), 2.5).united(roundRect(QRectF(2.5, 6.5, 19, 2.5), 0)));
                for (double x : {5.5, 8.2, 10.9}) {
                    g.cut(disc({x, 6.6}, 0.9));
                }
                return g;
            }},
        {QStringLiteral("magnifyingglass"),
            [] {
                return Glyph()
                    .stroke(disc({10, 10}, 6.5), weight + 0.2)
                    .stroke(polyline({{15, 15}, {20.5, 20.5}}), weight + 0.8);
            }},
        {QStringLiteral("menubar.rectangle"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(2, 4, 20, 16), 2.5), 1.8);
                g.fill(roundRect(QRectF(2, 4, 20, 4.5), 2.5).united(roundRect(QRectF(2, 6, 20, 2.5), 0)));
                return g;
            }},
        {QStringLiteral("moon.fill"), [] { return Glyph().fill(crescent({11, 13}, 9)); }},
        {QStringLiteral("moon.zzz.fill"),
            [] {
                Glyph g;
                g.fill(crescent({10, 14}, 8));
                g.stroke(polyline({{15, 2.5}, {19, 2.5}, {15, 7}, {19, 7}}), 1.5);
                g.stroke(polyline({{19.5, 9}, {22, 9}, {19.5, 12}, {22, 12}}), 1.3);
                return g;
            }},
        {QStringLiteral("paintpalette.fill"),
            [] {
                QPainterPath palette;
                palette.moveTo(12, 2.5);
                palette.cubicTo(18, 2.5, 22, 6.5, 22, 11.5);
                palette.cubicTo(22, 15, 19, 16, 16.5, 15.5);
                palette.cubicTo(14, 15, 13, 17, 14, 18.5);
                palette.cubicTo(15, 20.5, 14, 21.5, 12, 21.5);
                palette.cubicTo(6.5, 21.5, 2, 17, 2, 12);
                palette.cubicTo(2, 6.5, 6.5, 2.5, 12, 2.5);
                palette.closeSubpath();
                Glyph g;
                g.fill(palette);
                for (const QPointF& dot : {QPointF(7, 10), QPointF(10, 6.5), QPointF(15, 6.5), QPointF(7.5, 15.5)}) {
                    g.cut(disc(dot, 1.7));
                }
                return g;
            }},
        {QStringLiteral("pause.fill"),
            [] { return Glyph().fill(roundRect(QRectF(5.5, 4, 4.5, 16), 1.5)).fill(roundRect(QRectF(14, 4, 4.5, 16), 1.5)); }},
        {QStringLiteral("pawprint.fill"),
            [] {
                Glyph g;
                g.fill(ellipse({12, 16}, 6, 4.8));
                const QPointF toes[4] = {{4.5, 10.5}, {9, 5.5}, {15, 5.5}, {19.5, 10.5}};
                const double tilt[4] = {-24, -8, 8, 24};
                for (int i = 0; i < 4; ++i) {
                    g.fill(rotated(ellipse(toes[i], 2.3, 3.1), toes[i], tilt[i]));
                }
                return g;
            }},
        {QStringLiteral("pencil"), [] { return Glyph().fill(pencilShape()); }},
        {QStringLiteral("person.crop.circle.badge.exclamationmark"),
            [] {
                Glyph person;
                person.stroke(disc({11, 11}, 9), 1.8);
                person.fill(scaledAbout(personShape(), {12, 12}, 0.62).translated(-1, -1.6)
                                .intersected(disc({11, 11}, 9)));
                return withBadge(person, exclamation());
            }},
        {QStringLiteral("person.crop.circle.fill"),
            [] {
                Glyph g;
                g.fill(disc(mid, 10.5));
                g.cut(scaledAbout(personShape(), mid, 0.7).translated(0, 0.5).intersected(disc(mid, 9.5)));
                return g;
            }},
        {QStringLiteral("person.fill"), [] { return Glyph().fill(personShape()); }},
        {QStringLiteral("photo.badge.plus"),
            [] {
                Glyph g;
                g.stroke(roundRect(QRectF(2, 4, 18, 15), 2.5), 1.8);
                g.fill(polygon({{3, 18}, {8.5, 11}, {12, 15}, {14.5, 12.5}, {19, 18}}));
                g.fill(disc({14.5, 8.5}, 1.8));
                return withBadge(g, plus(3));
            }},
        {QStringLiteral("play.fill"),
            [] {
                return Glyph().fill(strokeOf(polygon({{7, 4.5}, {19, 12}, {7, 19.5}}), 2).united(
                    polygon({{7, 4.5}, {19, 12}, {7, 19.5}})));
            }},
        {QStringLiteral("play.rectangle.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(1.5, 4, 21, 16), 4));
                g.cut(polygon({{9.5, 8}, {16, 12}, {9.5, 16}}));
                return g;
            }},
        {QStringLiteral("plus"), [] { return plus(); }},
        {QStringLiteral("plus.circle.fill"), [] { return inDisc(plus(3.2)); }},
        {QStringLiteral("plus.magnifyingglass"),
            [] {
                return Glyph()
                    .stroke(disc({10, 10}, 6.5), weight + 0.2)
                    .stroke(polyline({{15, 15}, {20.5, 20.5}}), weight + 0.8)
                    .stroke(polyline({{10, 7}, {10, 13}}), 1.9)
                    .stroke(polyline({{7, 10}, {13, 10}}), 1.9);
            }},
        {QStringLiteral("safari.fill"),
            [] {
                Glyph g;
                g.fill(disc(mid, 10.5));
                const QPainterPath needle = polygon({{17, 7}, {13.6, 13.6}, {7, 17}, {10.4, 10.4}});
                g.cut(needle);
                // The needle's north half, lit, with a hairline between it and the rest.
                const QPainterPath north = polygon({{17, 7}, {13.6, 13.6}, {10.4, 10.4}});
                g.fill(scaledAbout(north, QPointF(13.7, 10.3), 0.8));
                return g;
            }},
        {QStringLiteral("sparkles"),
            [] { return Glyph().fill(sparkle({10, 13}, 17)).fill(sparkle({19, 5}, 8)).fill(sparkle({19.5, 19.5}, 6.5)); }},
        {QStringLiteral("square.and.pencil"),
            [] {
                Glyph g;
                g.stroke(polyline({{11, 4}, {5, 4}, {3.5, 5.5}, {3.5, 19}, {5, 20.5}, {18.5, 20.5}, {20, 19}, {20, 13}}),
                    1.9);
                g.overlay(Glyph().fill(scaledAbout(pencilShape(), {12, 12}, 0.68).translated(3, -2.5)), 1);
                return g;
            }},
        {QStringLiteral("stop.fill"), [] { return Glyph().fill(roundRect(QRectF(5, 5, 14, 14), 3)); }},
        {QStringLiteral("sun.max.fill"),
            [] {
                Glyph g;
                g.fill(disc(mid, 4.8));
                for (int i = 0; i < 8; ++i) {
                    g.stroke(rotated(polyline({{12, 1.8}, {12, 4.5}}), mid, 45.0 * i), 2);
                }
                return g;
            }},
        {QStringLiteral("text.bubble.fill"),
            [] {
                Glyph g;
                g.fill(bubble(QRectF(2.5, 3, 19, 14.5), true));
                for (double y : {7.5, 11.0}) {
                    g.cutStroke(polyline({{7, y}, {17, y}}), 1.7);
                }
                g.cutStroke(polyline({{7, 14.2}, {12.5, 14.2}}), 1.7);
                return g;
            }},
        {QStringLiteral("trash.fill"),
            [] {
                Glyph g;
                g.fill(roundRect(QRectF(3.5, 4.5, 17, 2.6), 1.3));
                g.stroke(polyline({{9.5, 4.5}, {9.5, 2.5}, {14.5, 2.5}, {14.5, 4.5}}), 1.7);
                g.fill(polygon({{5.5, 8}, {18.5, 8}, {17.3, 21.5}, {6.7, 21.5}}));
                for (double x : {9.5, 12.0, 14.5}) {
                    g.cutStroke(polyline({{x, 10.5}, {x, 19}}), 1.3);
                }
                return g;
            }},
        {QStringLiteral("wand.and.stars"),
            [] {
                Glyph g;
                g.stroke(polyline({{3, 21}, {14.5, 9.5}}), weight + 0.6);
                g.fill(sparkle({18, 6}, 9));
                g.fill(sparkle({9, 4.5}, 5.5));
                g.fill(sparkle({20, 15}, 5.5));
                return g;
            }},
        {QStringLiteral("wifi.exclamationmark"),
            [] {
                Glyph g;
                g.stroke(wifiArc(15), 2.2).stroke(wifiArc(10), 2.2).stroke(wifiArc(5), 2.2);
                g.fill(disc({12, 19}, 1.8));
                g.overlay(exclamation().mapped(about(mid, 0.55, {20.5, 14})), 1);
                return g;
            }},
        {QStringLiteral("wrench.and.screwdriver.fill"),
            [] {
                Glyph screwdriver;
                screwdriver.fill(rotated(roundRect(QRectF(10.5, 1.5, 3, 10), 1), mid, 45));
                screwdriver.fill(rotated(roundRect(QRectF(9.8, 11, 4.4, 11.5), 2.2), mid, 45));
                Glyph wrench;
                QPainterPath head = disc({12, 4.8}, 4.3).subtracted(roundRect(QRectF(10.6, 0, 2.8, 5), 0.6));
                wrench.fill(rotated(head.united(roundRect(QRectF(10.4, 6, 3.2, 16.5), 1.6)), mid, -45));
                screwdriver.overlay(wrench, 1);
                return screwdriver;
            }},
        {QStringLiteral("xmark"), [] { return xmark(); }},
        {QStringLiteral("xmark.circle.fill"), [] { return inDisc(xmark(3.4), 0.55); }},
    };
    return table;
}

// Built on first use; glyphs with cut-outs take a moment to make.
const Glyph* glyph(QStringView name)
{
    static std::mutex lock;
    static std::map<QString, Glyph> made;
    const auto& table = builders();
    const auto builder = table.find(name.toString());
    if (builder == table.end()) {
        return nullptr;
    }
    const std::lock_guard guard(lock);
    auto found = made.find(builder->first);
    if (found == made.end()) {
        found = made.emplace(builder->first, builder->second()).first;
    }
    return &found->second;
}

} // namespace

bool contains(QStringView name)
{
    return builders().contains(name.toString());
}

QStringList names()
{
    QStringList out;
    for (const auto& entry : builders()) {
        out.push_back(entry.first);
    }
    return out;
}

void paint(QPainter& painter, QStringView name, const QRectF& box, const QColor& color)
{
    const Glyph* shape = glyph(name);
    if (!shape) {
        return;
    }
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / grid, side / grid);
    for (const QPainterPath& part : shape->parts()) {
        painter.fillPath(part, color);
    }
    painter.restore();
}

QIcon icon(QStringView name, const QColor& color)
{
    QIcon out;
    for (const int side : {16, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, name, QRectF(0, 0, side, side), color);
        painter.end();
        out.addPixmap(pixmap);
    }
    return out;
}

} // namespace nemi::SymbolCatalog

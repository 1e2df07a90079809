#include "CatArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nemi::catgen {

namespace {

constexpr double pi = std::numbers::pi;

// A ginger tabby with a cream chest, drawn with a soft dark-brown line.
struct Palette {
    QColor fur{0xF2, 0xA2, 0x55};
    QColor farFur{0xD9, 0x87, 0x3E};
    QColor stripe{0xD4, 0x74, 0x2C};
    QColor farStripe{0xBC, 0x62, 0x22};
    QColor cream{0xFF, 0xEE, 0xD8};
    QColor farCream{0xEC, 0xD2, 0xB6};
    QColor line{0x4A, 0x2B, 0x1C};
    QColor pink{0xF0, 0x98, 0x98};
    QColor eye{0x2B, 0x1B, 0x13};
    QColor mouth{0x8A, 0x37, 0x37};
    QColor blush{0xF4, 0x8C, 0x7E, 0x55};
};
const Palette colours;

// The cat's proportions, in pixels.
constexpr double hipRadius = 23;
constexpr double midRadius = 21;
constexpr double chestRadius = 25.5;
constexpr double neckRadius = 14.5;
constexpr double headRX = 28.5;
constexpr double headRY = 25.5;
constexpr double upperArm = 25, forearm = 25;
constexpr double thigh = 22, shin = 20, hindFoot = 21;
constexpr double tailLength = 88;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

QPointF unit(QPointF v)
{
    const double l = length(v);
    return l > 1e-9 ? QPointF(v.x() / l, v.y() / l) : QPointF(1, 0);
}

// Left of the direction (counter-clockwise, y up).
QPointF normal(QPointF v)
{
    return {-v.y(), v.x()};
}

QPointF polar(double angle, double radius = 1)
{
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

double clamp01(double t)
{
    return std::clamp(t, 0.0, 1.0);
}

double smooth(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

void addArc(QPolygonF& polygon, QPointF centre, double radius, double from, double to, int steps)
{
    for (int i = 0; i <= steps; ++i) {
        polygon << centre + polar(lerp(from, to, double(i) / steps), radius);
    }
}

QPainterPath closed(const QPolygonF& polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPolygonF polygon;
    addArc(polygon, centre, radius, 0, 2 * pi, 48);
    return closed(polygon);
}

QPainterPath ellipse(QPointF centre, double rx, double ry, double angle = 0)
{
    QPolygonF polygon;
    const QPointF u = polar(angle), v = normal(u);
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * pi * i / 48;
        polygon << centre + rx * std::cos(a) * u + ry * std::sin(a) * v;
    }
    return closed(polygon);
}

// The outline around two circles and the space between them.
QPainterPath hull(QPointF a, double ra, QPointF b, double rb)
{
    const QPointF d = b - a;
    const double distance = length(d);
    if (distance <= std::abs(ra - rb) + 1e-6) {
        return ra >= rb ? circle(a, ra) : circle(b, rb);
    }
    const double theta = std::atan2(d.y(), d.x());
    const double phi = std::acos(std::clamp((ra - rb) / distance, -1.0, 1.0));
    QPolygonF polygon;
    addArc(polygon, a, ra, theta + phi, theta + 2 * pi - phi, 32);
    addArc(polygon, b, rb, theta - phi, theta + phi, 24);
    return closed(polygon);
}

// The middle joint of a two-bone limb; `bend` +1 puts it left of the line
// from root to end. A limb too short for its target stretches, and a joint
// never sinks through the floor: a folded leg lies along it instead.
QPointF joint(QPointF root, QPointF end, double a, double b, double bend, double radius)
{
    const QPointF d = end - root;
    const double distance = std::max(length(d), 1e-6);
    if (distance >= a + b) {
        return root + (a / (a + b)) * d;
    }
    const double along = (a * a - b * b + distance * distance) / (2 * distance);
    const double across = std::sqrt(std::max(a * a - along * along, 0.0));
    const QPointF u = unit(d);
    QPointF at = root + along * u + bend * across * normal(u);
    at.setY(std::max(at.y(), radius + Body::line / 2));
    return at;
}

void fillAndOutline(QPainter& p, const QPainterPath& path, const QColor& fill, double width = Body::line)
{
    p.setPen(QPen(colours.line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// Fills a limb and draws its outline everywhere but where it grows out of
// the body, so that it reads as joined there.
void limb(QPainter& p, const QPainterPath& shape, const QPainterPath& root, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    p.save();
    QPainterPath everywhere;
    everywhere.addRect(QRectF(-1000, -1000, 2000, 2000));
    p.setClipPath(everywhere.subtracted(root));
    p.setPen(QPen(colours.line, Body::line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

struct Spine {
    QPointF hip, mid, chest;
    QPointF forward; // hip to chest
    QPointF up;      // left of forward
};

Spine spineOf(const CatPose& pose)
{
    Spine s;
    s.hip = {pose.hipX, pose.hipY};
    s.chest = {pose.chestX, pose.chestY};
    s.forward = unit(s.chest - s.hip);
    s.up = normal(s.forward);
    s.mid = 0.5 * (s.hip + s.chest) + pose.arch * s.up;
    return s;
}

QPointF shoulderOf(const Spine& s)
{
    return s.chest + 3 * s.forward - 11 * s.up;
}

QPointF hipJointOf(const Spine& s)
{
    return s.hip - 2 * s.forward - 5 * s.up;
}

// A paw lifted off the floor tips its toes down; one reaching forward
// follows its forearm.
double pawAngle(QPointF wrist, QPointF paw)
{
    const double lift = smooth(0, 14, paw.y() - Body::pawRest);
    const double along = std::atan2(paw.y() - wrist.y(), paw.x() - wrist.x());
    return lift * std::clamp(along + pi / 2, -0.9, 1.4) * 0.7;
}

struct FrontLeg {
    QPainterPath shape;
    QPainterPath toes;
};

FrontLeg frontLeg(const Spine& s, QPointF paw)
{
    const QPointF shoulder = shoulderOf(s);
    const QPointF elbow = joint(shoulder, paw, upperArm, forearm, -1, 9);
    const QPointF wrist = paw - QPointF(2.5, -1.5);
    FrontLeg leg;
    leg.shape = hull(shoulder, 12, elbow, 9).united(hull(elbow, 9, wrist, 7.4));
    const double angle = pawAngle(elbow, paw);
    leg.toes = ellipse(paw + polar(angle, 1.5), 9.5, Body::pawRadiusY, angle);
    leg.shape = leg.shape.united(leg.toes);
    return leg;
}

QPainterPath hindLeg(const Spine& s, QPointF paw, double foot)
{
    const QPointF hip = hipJointOf(s);
    const QPointF hock = paw + polar(foot, hindFoot);
    const QPointF knee = joint(hip, hock, thigh, shin, 1, 9);
    // The thigh is a broad, rounded haunch from the hip to the knee; lying
    // down it rests on the floor instead of sinking through it.
    const QPointF along = knee - hip;
    const double angle = std::atan2(along.y(), along.x());
    const double rx = 0.5 * length(along) + 13, ry = 17.5;
    QPointF centre = hip + 0.55 * along;
    const double depth = std::hypot(rx * std::sin(angle), ry * std::cos(angle));
    centre.setY(std::max(centre.y(), depth + Body::line / 2));
    QPainterPath shape = ellipse(centre, rx, ry, angle);
    shape = shape.united(hull(knee, 9, hock, 6.8));
    shape = shape.united(hull(hock, 6.8, paw, 6.4));
    const double lift = smooth(0, 14, paw.y() - Body::pawRest);
    const double toes = lift * std::clamp(foot - pi * 0.55, -0.8, 0.8) * 0.6;
    return shape.united(ellipse(paw + polar(toes, 2.5), 10, Body::pawRadiusY, toes));
}

// Cream toes at the front of a paw.
void socks(QPainter& p, QPointF paw, const QPainterPath& leg, const QColor& cream)
{
    p.save();
    p.setClipPath(leg);
    p.setPen(Qt::NoPen);
    p.setBrush(cream);
    p.drawPath(ellipse(paw + QPointF(3, -1), 10, 7.5));
    p.restore();
}

std::vector<QPointF> tailLine(const CatPose& pose, const Spine& s)
{
    constexpr int segments = 22;
    std::vector<QPointF> points;
    QPointF at = s.hip - (hipRadius - 7) * s.forward + 3 * s.up;
    points.push_back(at);
    for (int i = 1; i <= segments; ++i) {
        const double t = double(i) / segments;
        const double wave = pose.tailWave * t * std::sin(2 * pi * (pose.tailPhase - 0.75 * t));
        const double angle = pose.tailBase + pose.tailCurl * t + wave;
        at += polar(angle, tailLength / segments);
        const double radius = lerp(Body::tailRadius, 5.2, t);
        at.setY(std::max(at.y(), radius + Body::line / 2));
        points.push_back(at);
    }
    return points;
}

double tailRadiusAt(double t)
{
    return lerp(Body::tailRadius, 5.2, t);
}

// The tail from point `from` of its centre line to the tip, round at both ends.
QPainterPath tube(const std::vector<QPointF>& line, std::size_t from)
{
    const std::size_t n = line.size();
    QPolygonF left, right;
    for (std::size_t i = from; i < n; ++i) {
        const QPointF before = line[i == 0 ? 0 : i - 1];
        const QPointF after = line[i + 1 < n ? i + 1 : n - 1];
        const QPointF across = normal(unit(after - before));
        const double r = tailRadiusAt(double(i) / double(n - 1));
        left << line[i] + r * across;
        right << line[i] - r * across;
    }
    const QPointF tipDirection = unit(line[n - 1] - line[n - 2]);
    const double tipAngle = std::atan2(tipDirection.y(), tipDirection.x());
    QPolygonF polygon = left;
    addArc(polygon, line[n - 1], tailRadiusAt(1), tipAngle + pi / 2, tipAngle - pi / 2, 12);
    for (auto it = right.crbegin(); it != right.crend(); ++it) {
        polygon << *it;
    }
    const QPointF baseDirection = unit(line[from + 1] - line[from]);
    const double baseAngle = std::atan2(baseDirection.y(), baseDirection.x());
    addArc(polygon, line[from], tailRadiusAt(double(from) / double(n - 1)), baseAngle - pi / 2, baseAngle - 3 * pi / 2, 12);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path.simplified();
}

// The tail is painted whole behind the body; the part from `frontFrom` of
// its length on is painted again in front of the legs, where it wraps round
// the paws. That part starts where the body covers the tail, so its cut end
// never shows.
void paintTail(QPainter& p, const std::vector<QPointF>& line, double frontFrom, const QPainterPath& body)
{
    const std::size_t n = line.size();
    const bool front = frontFrom < 1;
    std::size_t from = 0;
    if (front) {
        from = std::min(static_cast<std::size_t>(std::lround(frontFrom * double(n - 1))), n - 3);
        const auto covered = [&](std::size_t i) {
            const double r = tailRadiusAt(double(i) / double(n - 1)) + Body::line;
            return body.contains(QRectF(line[i] - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        };
        while (from > 0 && !covered(from)) {
            --from;
        }
    }
    const QPainterPath shape = tube(line, from);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.fur);
    p.drawPath(shape);
    p.save();
    p.setClipPath(shape);
    // Rings, and a darker tip.
    for (const double at : {0.38, 0.6, 0.8}) {
        const auto i = static_cast<std::size_t>(at * double(n - 1));
        const QPointF across = normal(unit(line[i + 1] - line[i - 1]));
        QPainterPath ring;
        ring.moveTo(line[i] + 12 * across);
        ring.lineTo(line[i] - 12 * across);
        stroke(p, ring, colours.stripe, 5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colours.stripe);
    p.drawPath(circle(line.back(), 9));
    p.restore();
    if (front) {
        const QPointF back = unit(line[from] - line[from + 1]);
        p.save();
        QPainterPath everywhere;
        everywhere.addRect(QRectF(-1000, -1000, 2000, 2000));
        p.setClipPath(everywhere.subtracted(circle(line[from] + 2 * back, tailRadiusAt(double(from) / double(n - 1)) + 2 * Body::line)));
        stroke(p, shape, colours.line, Body::line);
        p.restore();
    } else {
        stroke(p, shape, colours.line, Body::line);
    }
}

// Paints the torso and neck; answers their outline.
QPainterPath paintBody(QPainter& p, const CatPose& pose, const Spine& s, const QPainterPath& neck)
{
    const double swell = 1.6 * pose.breath;
    QPainterPath torso = hull(s.hip, hipRadius, s.mid, midRadius + swell);
    torso = torso.united(hull(s.mid, midRadius + swell, s.chest, chestRadius + swell));
    torso = torso.united(neck);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.fur);
    p.drawPath(torso);

    p.save();
    p.setClipPath(torso);
    // Cream chest and belly.
    p.setBrush(colours.cream);
    p.drawPath(ellipse(s.chest + 12 * s.forward - 14 * s.up, 20, 24, std::atan2(s.forward.y(), s.forward.x())));
    p.drawPath(ellipse(s.mid - 22 * s.up, 26, 9, std::atan2(s.forward.y(), s.forward.x())));
    // Tabby stripes across the back.
    for (const double t : {0.12, 0.34, 0.56}) {
        const QPointF on = t < 0.5 ? s.hip + 2 * t * (s.mid - s.hip) : s.mid + (2 * t - 1) * (s.chest - s.mid);
        const double r = t < 0.5 ? lerp(hipRadius, midRadius, 2 * t) : lerp(midRadius, chestRadius, 2 * t - 1);
        QPainterPath mark;
        mark.moveTo(on + (r + 4) * s.up - 2 * s.forward);
        mark.quadTo(on + (r - 6) * s.up + 1 * s.forward, on + (r - 13) * s.up + 4 * s.forward);
        stroke(p, mark, colours.stripe, 5.5);
    }
    p.restore();
    stroke(p, torso, colours.line, Body::line);
    return torso;
}

struct HeadFrame {
    QPointF centre;
    double tilt;
    double turn;
};

// A point on the head given in head space (x toward the nose, y up).
QPointF onHead(const HeadFrame& h, double x, double y)
{
    return h.centre + polar(h.tilt, x) + polar(h.tilt + pi / 2, y);
}

QPainterPath headPath(const HeadFrame& h, double x, double y, double rx, double ry)
{
    return ellipse(onHead(h, x, y), rx, ry, h.tilt);
}

QPainterPath earPath(const HeadFrame& h, double angle, double rotation, double scale)
{
    const double direction = angle + rotation;
    const QPointF base = onHead(h, 0.78 * headRX * std::cos(angle), 0.78 * headRY * std::sin(angle));
    const QPointF out = polar(h.tilt + direction);
    const QPointF side = normal(out);
    const double width = 13 * scale, height = 27 * scale;
    const QPointF tip = base + height * out;
    QPainterPath ear;
    ear.moveTo(base + width * side);
    ear.lineTo(tip + 3.5 * side - 4 * out);
    ear.quadTo(tip + 1.0 * out, tip - 3.5 * side - 4 * out);
    ear.lineTo(base - width * side);
    ear.closeSubpath();
    return ear;
}

void paintEar(QPainter& p, const HeadFrame& h, double angle, double rotation, bool far)
{
    fillAndOutline(p, earPath(h, angle, rotation, 1), far ? colours.farFur : colours.fur);
    p.setPen(Qt::NoPen);
    p.setBrush(far ? colours.pink.darker(112) : colours.pink);
    p.drawPath(earPath(h, angle, rotation, 0.58).translated(polar(h.tilt + angle + rotation, 6)));
}

void paintEye(QPainter& p, const HeadFrame& h, const CatPose& pose, double x, double width)
{
    const QPointF centre = onHead(h, x, 2.5);
    if (pose.eyeOpen < 0.18) {
        // Closed: a lid line, curved down when asleep and up when smiling.
        const double bow = lerp(-2.2, 3.2, pose.happy);
        QPainterPath lid;
        lid.moveTo(centre + polar(h.tilt, -5.2 * width) + polar(h.tilt + pi / 2, -0.5));
        lid.quadTo(centre + polar(h.tilt + pi / 2, bow * 2 - 0.5), centre + polar(h.tilt, 5.2 * width) + polar(h.tilt + pi / 2, -0.5));
        stroke(p, lid, colours.line, 2.4);
        return;
    }
    const double open = std::min(pose.eyeOpen, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.eye);
    const QPointF look = polar(h.tilt, 1.4 * pose.lookX) + polar(h.tilt + pi / 2, 1.4 * pose.lookY);
    p.drawPath(ellipse(centre + look, 5.0 * width, 7.2 * open, h.tilt));
    if (open > 0.45) {
        p.setBrush(Qt::white);
        p.drawPath(circle(centre + look + polar(h.tilt, 1.6 * width) + polar(h.tilt + pi / 2, 2.6 * open), 1.9));
        p.drawPath(circle(centre + look + polar(h.tilt, -1.5 * width) + polar(h.tilt + pi / 2, -2.4 * open), 0.9));
    }
}

void paintFace(QPainter& p, const CatPose& pose, const HeadFrame& h)
{
    const double t = h.turn;
    // Whisker pads and chin in cream; in profile one pad shows, facing the
    // viewer both do.
    const double padX = lerp(17, 0, t);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.cream);
    p.drawPath(headPath(h, padX + lerp(1, 5.5, t), -10.5, lerp(10, 7, t), 7.2));
    if (t > 0.2) {
        p.drawPath(headPath(h, padX - 5.5 * t, -10.5, 7 * smooth(0.2, 0.7, t), 7.2));
    }
    p.drawPath(headPath(h, padX, -15.5, lerp(8, 9, t), 5));

    // Cheek blush.
    p.setBrush(colours.blush);
    p.drawPath(headPath(h, lerp(5, 16, t), -5, 5, 3.2));
    if (t > 0.4) {
        p.drawPath(headPath(h, -16 * t, -5, 5 * smooth(0.4, 0.9, t), 3.2));
    }

    // Eyes: the near one, and the far one once the head turns.
    paintEye(p, h, pose, lerp(13.5, 10.5, t), lerp(0.78, 1, t));
    if (t > 0.3) {
        paintEye(p, h, pose, lerp(20, -10.5, t), smooth(0.3, 0.8, t));
    }

    // Nose, mouth and tongue.
    const QPointF nose = onHead(h, lerp(27.5, 0, t), lerp(-5.5, -6.5, t));
    if (pose.mouth > 0.02) {
        const double open = pose.mouth;
        const QPointF mouthCentre = nose + polar(h.tilt - pi / 2, 4 + 5 * open) + polar(h.tilt, lerp(-3, 0, t));
        const QPainterPath mouth = ellipse(mouthCentre, lerp(4, 5.5, t) + 1.5 * open, 1.5 + 6.5 * open, h.tilt);
        fillAndOutline(p, mouth, colours.mouth, 2);
        p.save();
        p.setClipPath(mouth);
        p.setPen(Qt::NoPen);
        p.setBrush(colours.pink);
        p.drawPath(ellipse(mouthCentre + polar(h.tilt - pi / 2, 4 + 4 * open), 6, 5, h.tilt));
        p.restore();
    } else {
        QPainterPath smile;
        const QPointF down = nose + polar(h.tilt - pi / 2, 4.5);
        smile.moveTo(nose);
        smile.lineTo(down);
        if (t > 0.35) {
            smile.moveTo(down + polar(h.tilt, -5));
            smile.quadTo(down + polar(h.tilt - pi / 2, 3), down);
            smile.quadTo(down + polar(h.tilt - pi / 2, 3), down + polar(h.tilt, 5));
        } else {
            smile.quadTo(down + polar(h.tilt - pi / 2, 2.5) + polar(h.tilt, -2), down + polar(h.tilt, -6) + polar(h.tilt + pi / 2, 1.5));
        }
        stroke(p, smile, colours.line, 2);
    }
    if (pose.tongue > 0.02) {
        const QPointF root = nose + polar(h.tilt - pi / 2, 6);
        const QPointF tip = root + polar(h.tilt - 0.9, 4 + 7 * pose.tongue);
        QPainterPath tongue = hull(root, 3.2, tip, 3.6);
        fillAndOutline(p, tongue, colours.pink, 1.8);
    }
    QPainterPath noseShape;
    const QPointF up = polar(h.tilt + pi / 2);
    const QPointF along = polar(h.tilt);
    noseShape.moveTo(nose + 3.2 * up - 3.6 * along);
    noseShape.lineTo(nose + 3.2 * up + 3.6 * along);
    noseShape.quadTo(nose + 0.6 * along, nose);
    noseShape.quadTo(nose - 0.6 * along, nose + 3.2 * up - 3.6 * along);
    fillAndOutline(p, noseShape, colours.pink, 1.6);

    // Whiskers fan out from the pads.
    QPainterPath whiskers;
    const auto fan = [&](double x, double side) {
        for (const double a : {0.18, 0.0, -0.18}) {
            const QPointF from = onHead(h, x, -10.5 + a * 10);
            whiskers.moveTo(from);
            whiskers.lineTo(from + polar(h.tilt + (side > 0 ? a : pi - a), 17));
        }
    };
    fan(padX + lerp(7, 10, t), 1);
    if (t > 0.35) {
        fan(padX - 10 * t, -1);
    }
    stroke(p, whiskers, QColor(0x4A, 0x2B, 0x1C, 0x99), 1.2);
}

// Cranium, cheeks and muzzle make one round, soft shape.
QPainterPath headShape(const HeadFrame& h)
{
    const double t = h.turn;
    QPainterPath head = headPath(h, 0, 0, headRX, headRY);
    head = head.united(headPath(h, lerp(3, 0, t), -8, lerp(25, 29, t), 17));
    return head.united(headPath(h, lerp(18.5, 0, t), -8, lerp(11.5, 13, t), 9.5));
}

void paintHead(QPainter& p, const CatPose& pose, const HeadFrame& h)
{
    const double t = h.turn;
    // Ears lean back in profile and outward facing the viewer.
    const double farEar = lerp(1.78, 2.2, t), nearEar = lerp(1.2, 0.94, t);
    paintEar(p, h, farEar, pose.earFar, t < 0.6);
    paintEar(p, h, nearEar, lerp(1, -1, smooth(0.3, 0.9, t)) * pose.earNear, false);

    const QPainterPath head = headShape(h);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.fur);
    p.drawPath(head);
    p.save();
    p.setClipPath(head);
    // Forehead marks.
    for (const double x : {-7.0, 0.0, 7.0}) {
        const double at = x + lerp(2, 0, t);
        QPainterPath mark;
        mark.moveTo(onHead(h, at * lerp(1.3, 1, t), headRY + 2));
        mark.lineTo(onHead(h, at * lerp(1.2, 0.9, t), headRY - (x == 0 ? 10 : 7)));
        stroke(p, mark, colours.stripe, 4.2);
    }
    p.restore();
    stroke(p, head, colours.line, Body::line);
    paintFace(p, pose, h);
}

} // namespace

QTransform FrameGeometry::catToFrame(bool mirrored)
{
    return QTransform(mirrored ? -1 : 1, 0, 0, -1, anchorX, floorY);
}

QPointF nearPawTip(const CatPose& pose)
{
    const Spine s = spineOf(pose);
    const QPointF paw(pose.frontNearX, pose.frontNearY);
    const QPointF elbow = joint(shoulderOf(s), paw, upperArm, forearm, -1, 9);
    return paw + polar(pawAngle(elbow, paw), 1.5 + 9.5);
}

Paws pawsOf(const CatPose& pose)
{
    return {{pose.frontNearX, pose.frontNearY},
            {pose.frontFarX, pose.frontFarY},
            {pose.hindNearX, pose.hindNearY},
            {pose.hindFarX, pose.hindFarY}};
}

void paintCat(QPainter& p, const CatPose& pose)
{
    p.setRenderHint(QPainter::Antialiasing);
    const Spine s = spineOf(pose);
    const Paws paws = pawsOf(pose);
    HeadFrame head{{pose.headX, pose.headY}, pose.headTilt, std::clamp(pose.headTurn, 0.0, 1.0)};
    // A head laid down rests its chin on the floor.
    const double chin = headShape(head).boundingRect().top();
    head.centre.ry() += std::max(Body::line / 2 - chin, 0.0);
    const QPointF headBase = onHead(head, -4, -13);
    const QPainterPath neck = hull(s.chest + 6 * s.up + 4 * s.forward, neckRadius + 2, headBase, neckRadius);

    const std::vector<QPointF> tail = tailLine(pose, s);
    paintTail(p, tail, 1, {});

    // The far legs, a shade darker, behind the body.
    const QPainterPath farHind = hindLeg(s, paws.hindFar, pose.hindFarFoot);
    limb(p, farHind, QPainterPath(), colours.farFur);
    socks(p, paws.hindFar, farHind, colours.farCream);
    const FrontLeg farFront = frontLeg(s, paws.frontFar);
    limb(p, farFront.shape, QPainterPath(), colours.farFur);
    socks(p, paws.frontFar, farFront.shape, colours.farCream);

    const QPainterPath torso = paintBody(p, pose, s, neck);

    const QPainterPath nearHind = hindLeg(s, paws.hindNear, pose.hindNearFoot);
    limb(p, nearHind, circle(hipJointOf(s) + 12 * s.up - 4 * s.forward, 16), colours.fur);
    socks(p, paws.hindNear, nearHind, colours.cream);

    const FrontLeg nearFront = frontLeg(s, paws.frontNear);
    const auto paintNearFront = [&] {
        limb(p, nearFront.shape, circle(shoulderOf(s) + 5 * s.up, 10.5), colours.fur);
        socks(p, paws.frontNear, nearFront.shape, colours.cream);
    };
    if (pose.pawOverHead < 0.5) {
        paintNearFront();
    }
    paintHead(p, pose, head);
    if (pose.pawOverHead >= 0.5) {
        paintNearFront();
    }
    if (pose.tailFront > 0.01) {
        paintTail(p, tail, 1 - pose.tailFront, torso.united(nearHind));
    }
}

void paintFrame(QImage& frame, const CatPose& pose, bool mirrored)
{
    if (frame.size() != QSize(FrameGeometry::width, FrameGeometry::height)
        || frame.format() != QImage::Format_ARGB32_Premultiplied) {
        frame = QImage(FrameGeometry::width, FrameGeometry::height, QImage::Format_ARGB32_Premultiplied);
    }
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setTransform(FrameGeometry::catToFrame(mirrored));
    paintCat(painter, pose);
}

QImage renderFrame(const CatPose& pose, bool mirrored)
{
    QImage frame;
    paintFrame(frame, pose, mirrored);
    return frame.convertToFormat(QImage::Format_ARGB32);
}

} // namespace nemi::catgen

#include "render/Placement.h"

#include "cats/decoding/DecodedClip.h"
#include "core/frames/BodyCentroid.h"
#include "render/BodyPose.h"
#include "render/CatLayerStack.h"
#include "render/ClipFrameFacts.h"
#include "render/PackNumbers.h"
#include "render/PoseFootprint.h"
#include "render/RenderLog.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

double snapped(double value, double scale)
{
    // std::round takes halves away from zero.
    return std::round(value * scale) / scale;
}

} // namespace

Placement::Placement(const ClipLibrary& library, const PackNumbers& numbers, double standHeight)
    : m_library(library)
    , m_numbers(numbers)
    , m_standHeight(standHeight)
    , m_shadowSize(0.64 * standHeight, 0.125 * standHeight)
{
}

void Placement::measure(const DecodedClip& rest, std::optional<QRectF> footprint)
{
    const double k = rest.pixelSize.width > 0 ? static_cast<double>(rest.sourceSize.width) / rest.pixelSize.width : 1;
    std::vector<PixelRect> valid;
    for (const PixelRect& b : rest.bounds) {
        if (b.height > 0) {
            valid.push_back(b);
        }
    }
    std::vector<double> bottoms, midXs;
    for (const PixelRect& b : valid) {
        bottoms.push_back(b.bottom());
        midXs.push_back(b.x + b.width / 2.0);
    }
    const double measuredFloor = k * PoseFootprint::median(bottoms);

    std::vector<double> tops;
    for (const int f : rest.restFrames) {
        if (f >= 0 && static_cast<std::size_t>(f) < rest.bounds.size()) {
            const PixelRect& b = rest.bounds[static_cast<std::size_t>(f)];
            if (b.height > 0) {
                tops.push_back(b.y);
            }
        }
    }
    if (tops.empty()) {
        for (const PixelRect& b : valid) {
            tops.push_back(b.y);
        }
    }
    const double head = k * PoseFootprint::median(tops);
    m_floorY = usableFloor(head, measuredFloor, rest.sourceSize.height);
    const double floor = m_floorY.value_or(measuredFloor);

    double anchorX = k * PoseFootprint::median(midXs);
    if (m_numbers.anchorX) {
        anchorX = *m_numbers.anchorX;
    } else if (auto centre = BodyCentroid::median(rest.pixels(), rest.restFrames, 9)) {
        anchorX = centre->x;
    }

    m_sourceSize = QSizeF(rest.sourceSize.width, rest.sourceSize.height);
    m_anchor = QPointF(anchorX, floor);
    m_restFootprint = footprint;
    m_pointsPerSourcePixel = m_standHeight / std::max(floor - head, 1.0);
}

void Placement::refine(const DecodedClip& clip, std::optional<QRectF> footprint)
{
    const double r = clip.pixelSize.width > 0 ? static_cast<double>(clip.sourceSize.width) / clip.pixelSize.width : 1;
    std::vector<double> bottoms;
    for (const PixelRect& b : clip.bounds) {
        if (b.height > 0) {
            bottoms.push_back(b.bottom());
        }
    }
    if (bottoms.empty()) {
        return;
    }
    double x = m_anchor.x();
    if (m_numbers.anchorX) {
        x = *m_numbers.anchorX;
    } else if (auto centre = BodyCentroid::median(clip.pixels(), clip.restFrames, 9)) {
        x = centre->x;
    }
    const double y = m_floorY.value_or(r * PoseFootprint::median(bottoms));
    m_anchor = QPointF(x, y);
    if (footprint) {
        m_restFootprint = footprint;
    }
}

std::optional<double> Placement::usableFloor(double head, double feet, double frameHeight) const
{
    if (!m_numbers.floorY) {
        return std::nullopt;
    }
    // The floor line is where the feet rest. One above the middle of the
    // cat the resting loop shows, or beyond its frame, was meant for clips
    // of another frame: the cat would be drawn as tall as the stand height
    // from its head to that line, several times its size, in every pose.
    const double floor = *m_numbers.floorY;
    const double middle = (head + feet) / 2;
    if (floor > middle && floor <= frameHeight) {
        return floor;
    }
    qCWarning(renderLog).noquote() << QStringLiteral(
        "Nemi: the pack's floorY (%1) is not used: it lies outside the resting loop's cat (from its middle at %2 "
        "to the frame's bottom at %3); the feet are measured at %4.")
                                          .arg(floor)
                                          .arg(middle)
                                          .arg(frameHeight)
                                          .arg(feet);
    return std::nullopt;
}

QSizeF Placement::viewSize() const
{
    return m_sourceSize * m_pointsPerSourcePixel;
}

QPointF Placement::anchorInView() const
{
    const QSizeF size = viewSize();
    const double k = m_pointsPerSourcePixel;
    const double x = m_shownMirrored ? size.width() - m_anchor.x() * k : m_anchor.x() * k;
    return {x, size.height() - m_anchor.y() * k};
}

QPointF Placement::origin(QPointF feet, double pixelScale, bool still) const
{
    // The host is y down: the view's top sits the anchor's height above the feet.
    const QPointF a = anchorInView();
    QPointF origin(feet.x() - a.x(), feet.y() - (viewSize().height() - a.y()));
    if (still) {
        const double s = pixelScale > 1 ? pixelScale : 1;
        origin = QPointF(snapped(origin.x(), s), snapped(origin.y(), s));
    }
    return origin;
}

bool Placement::side(const Mirroring::Sides& sides, Facing facing) const
{
    return Mirroring::side(sides, facing, hasSides());
}

bool Placement::hasSides() const
{
    if (!m_hasSides) {
        const auto& clips = m_library.clips();
        m_hasSides = std::any_of(clips.begin(), clips.end(), [this](const Clip& clip) {
            const ClipOverride* entry = m_library.override(clip);
            return !Mirroring::isSymmetric(entry, m_library.manifest()) && !Mirroring::isDirectional(clip, entry);
        });
    }
    return *m_hasSides;
}

QRectF Placement::sourceRect(const DecodedClip& clip, int frame, const ClipFrameFacts& facts) const
{
    const double k = m_pointsPerSourcePixel;
    const double s = clip.pixelSize.width > 0 ? k * clip.sourceSize.width / clip.pixelSize.width : k;
    const Vec2 offset = facts.offset(frame);
    return {s * clip.crop.x + offset.x * k, s * clip.crop.y + offset.y * k, s * clip.crop.width, s * clip.crop.height};
}

Rect Placement::hitbox(Vec2 feet, const DecodedClip* clip, int frame, const ClipFrameFacts& facts,
                       const BodyPose& pose) const
{
    const double u = m_standHeight / 112;
    const bool framed = clip && frame >= 0 && static_cast<std::size_t>(frame) < clip->bounds.size()
        && clip->bounds[static_cast<std::size_t>(frame)].width > 0;
    if (!framed) {
        return {feet.x - 50 * u, feet.y, 100 * u, 110 * u};
    }
    const PixelRect& b = clip->bounds[static_cast<std::size_t>(frame)];
    const double k = m_pointsPerSourcePixel;
    const double s = clip->pixelSize.width > 0 ? k * clip->sourceSize.width / clip->pixelSize.width : k;
    const Vec2 offset = facts.offset(frame);
    const QRectF top(s * b.x + offset.x * k, s * b.y + offset.y * k, s * b.width, s * b.height);
    const QSizeF size = viewSize();
    const double x = m_shownMirrored ? size.width() - top.right() : top.left();
    const double y = size.height() - top.bottom();
    const QPointF a = anchorInView();
    constexpr double grow = 3;
    QRectF box(x - grow, y - grow, top.width() + 2 * grow, top.height() + 2 * grow);
    if (!pose.isRest()) {
        box = pose.affine(a).mapRect(box);
    }
    return {box.x() + feet.x - a.x(), box.y() + feet.y - a.y(), box.width(), box.height()};
}

void Placement::layOutStack(CatLayerStack& stack)
{
    stack.layout(viewSize(), m_shadowSize);
    m_laidOutAnchor.reset();
}

void Placement::layOut(CatLayer& layer, const QRectF& source, bool mirrored) const
{
    const QSizeF size = viewSize();
    const double x = mirrored ? size.width() - source.right() : source.left();
    layer.transform = QTransform();
    layer.setFrame(QRectF(x, size.height() - source.bottom(), source.width(), source.height()));
    layer.transform = mirrored ? QTransform::fromScale(-1, 1) : QTransform();
}

void Placement::layOutFront(CatLayer& front, const QRectF& source)
{
    if (!m_laidOutFront || m_laidOutFront->first != source || m_laidOutFront->second != m_shownMirrored) {
        layOut(front, source, m_shownMirrored);
        m_laidOutFront = std::pair{source, m_shownMirrored};
    }
}

void Placement::clearFront(CatLayer& front)
{
    front.transform = m_shownMirrored ? QTransform::fromScale(-1, 1) : QTransform();
    m_laidOutFront.reset();
}

void Placement::layOutBody(CatLayerStack& stack, const BodyPose& pose, const std::optional<CatMotion>& motion)
{
    const QPointF a = anchorInView();
    const QSizeF size = viewSize();
    if (!m_laidOutAnchor || *m_laidOutAnchor != a) {
        m_laidOutAnchor = a;
        stack.body.anchorPoint = QPointF(size.width() < 1 ? a.x() : a.x() / size.width(), a.y() / std::max(size.height(), 1.0));
        stack.body.position = a;
    }
    // The body layer turns about its anchor, the feet, so the pose is taken
    // about the origin; no part of the body lies farther from the feet than
    // the view's diagonal.
    const QTransform turned =
        pose.isRest() ? QTransform() : pose.drawn(std::hypot(size.width(), size.height())).affine(QPointF());
    if (stack.body.transform != turned) {
        stack.body.transform = turned;
    }
    const double height = motion ? std::max(motion->heightAboveGround, 0.0) : 0;
    const double hop = motion ? std::max(motion->hopOffset, 0.0) : 0;
    const double e = std::isfinite(height + hop) ? height + hop : 0;
    const auto [width, offset] = m_shadowSpan.value_or(std::pair{m_shadowSize.width(), 0.0});
    CatLayer& shadow = stack.shadow;
    if (std::abs(shadow.bounds.width() - width) > 0.01) {
        shadow.bounds = QRectF(0, 0, width, m_shadowSize.height());
    }
    shadow.position = QPointF(a.x() + offset, a.y() - (std::isfinite(height) ? height : 0));
    shadow.opacity = 0.35 * (1 - std::min(e / 300, 1.0));
    shadow.transform = QTransform::fromScale(1 + e / 600, 1 + e / 600);
}

void Placement::followFootprint(double dt, const ClipFrameFacts& facts, int frame)
{
    if (!m_restFootprint || !(m_restFootprint->width() > 0)) {
        return;
    }
    const auto fp = facts.footprint(frame);
    if (!fp) {
        return;
    }
    const Vec2 offset = facts.offset(frame);
    const double x0 = fp->left() + offset.x;
    const double x1 = fp->right() + offset.x;
    const double width = m_shadowSize.width() * std::clamp((x1 - x0) / m_restFootprint->width(), 0.5, 3.0);
    double shift = ((x0 + x1) / 2 - m_restFootprint->center().x()) * m_pointsPerSourcePixel;
    if (m_shownMirrored) {
        shift = -shift;
    }
    if (!m_shadowSpan) {
        m_shadowSpan = std::pair{width, shift};
        return;
    }
    const double f = dt < 0 ? 0 : std::min(dt / 0.15, 1.0);
    m_shadowSpan->first += (width - m_shadowSpan->first) * f;
    m_shadowSpan->second += (shift - m_shadowSpan->second) * f;
}

} // namespace nemi

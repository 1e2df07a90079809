#include "render/ClipCatRenderer.h"

#include "core/frames/BodyCentroid.h"
#include "overlay/OverlayView.h"
#include "render/CatView.h"
#include "render/Mirroring.h"
#include "render/PoseFootprint.h"

#include <QDebug>
#include <QWindow>

#include <cmath>

namespace nemi {

namespace {

double snapped(double value, double scale)
{
    // std::round takes halves away from zero.
    return std::round(value * scale) / scale;
}

int wholePixels(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1.0e9, 1.0e9)) : 0;
}

} // namespace

QSizeF ClipCatRenderer::viewSize() const
{
    return m_sourceSize * m_pointsPerSourcePixel;
}

QPointF ClipCatRenderer::anchorInView() const
{
    const QSizeF size = viewSize();
    const double k = m_pointsPerSourcePixel;
    const double x = m_shownMirrored ? size.width() - m_anchor.x() * k : m_anchor.x() * k;
    return {x, size.height() - m_anchor.y() * k};
}

bool ClipCatRenderer::isStill() const
{
    return !m_motion || m_motion->velocity.length() < 0.5;
}

void ClipCatRenderer::place()
{
    if (m_loadState == LoadState::loading || m_loadState == LoadState::failed) {
        return;
    }
    // The host is y down: the view's top sits the anchor's height above the feet.
    const QPointF a = anchorInView();
    QPointF origin(m_feetInHost.x() - a.x(), m_feetInHost.y() - (viewSize().height() - a.y()));
    if (isStill()) {
        const double s = m_pixelScale > 1 ? m_pixelScale : 1;
        origin = QPointF(snapped(origin.x(), s), snapped(origin.y(), s));
    }
    CatView& cat = view();
    if (origin != cat.origin() || cat.size().isEmpty()) {
        cat.setPlacement(origin, viewSize());
    }
}

void ClipCatRenderer::layoutBody()
{
    const QPointF a = anchorInView();
    const QSizeF size = viewSize();
    if (!m_laidOutAnchor || *m_laidOutAnchor != a) {
        m_laidOutAnchor = a;
        m_stack.body.anchorPoint = QPointF(size.width() < 1 ? a.x() : a.x() / size.width(), a.y() / std::max(size.height(), 1.0));
        m_stack.body.position = a;
    }
    // The body layer turns about its anchor, the feet, so the pose is taken
    // about the origin; no part of the body lies farther from the feet than
    // the view's diagonal.
    const QTransform pose =
        m_bodyPose.isRest() ? QTransform() : m_bodyPose.drawn(std::hypot(size.width(), size.height())).affine(QPointF());
    if (m_stack.body.transform != pose) {
        m_stack.body.transform = pose;
    }
    layoutDust(a);
    const double height = m_motion ? std::max(m_motion->heightAboveGround, 0.0) : 0;
    const double hop = m_motion ? std::max(m_motion->hopOffset, 0.0) : 0;
    const double e = std::isfinite(height + hop) ? height + hop : 0;
    const auto [width, offset] = m_shadowSpan.value_or(std::pair{m_shadowSize.width(), 0.0});
    CatLayer& shadow = m_stack.shadow;
    if (std::abs(shadow.bounds.width() - width) > 0.01) {
        shadow.bounds = QRectF(0, 0, width, m_shadowSize.height());
    }
    shadow.position = QPointF(a.x() + offset, a.y() - (std::isfinite(height) ? height : 0));
    shadow.opacity = 0.35 * (1 - std::min(e / 300, 1.0));
    shadow.transform = QTransform::fromScale(1 + e / 600, 1 + e / 600);
}

QRectF ClipCatRenderer::sourceRect() const
{
    const DecodedClip& clip = *m_playing;
    const double k = m_pointsPerSourcePixel;
    const double s = clip.pixelSize.width > 0 ? k * clip.sourceSize.width / clip.pixelSize.width : k;
    const Vec2 offset = playingFacts().offset(m_frameIndex);
    return {s * clip.crop.x + offset.x * k, s * clip.crop.y + offset.y * k, s * clip.crop.width, s * clip.crop.height};
}

Rect ClipCatRenderer::globalHitbox(Vec2 feet) const
{
    const double u = m_standHeight / 112;
    const bool framed = m_playing && m_frameIndex >= 0 && static_cast<std::size_t>(m_frameIndex) < m_playing->bounds.size()
        && m_playing->bounds[static_cast<std::size_t>(m_frameIndex)].width > 0;
    if (!framed) {
        return {feet.x - 50 * u, feet.y, 100 * u, 110 * u};
    }
    const DecodedClip& clip = *m_playing;
    const PixelRect& b = clip.bounds[static_cast<std::size_t>(m_frameIndex)];
    const double k = m_pointsPerSourcePixel;
    const double s = clip.pixelSize.width > 0 ? k * clip.sourceSize.width / clip.pixelSize.width : k;
    const Vec2 offset = playingFacts().offset(m_frameIndex);
    const QRectF top(s * b.x + offset.x * k, s * b.y + offset.y * k, s * b.width, s * b.height);
    const QSizeF size = viewSize();
    const double x = m_shownMirrored ? size.width() - top.right() : top.left();
    const double y = size.height() - top.bottom();
    const QPointF a = anchorInView();
    constexpr double grow = 3;
    QRectF box(x - grow, y - grow, top.width() + 2 * grow, top.height() + 2 * grow);
    if (!m_bodyPose.isRest()) {
        box = m_bodyPose.affine(a).mapRect(box);
    }
    return {box.x() + feet.x - a.x(), box.y() + feet.y - a.y(), box.width(), box.height()};
}

std::optional<QRectF> ClipCatRenderer::poseFootprint(const DecodedClip& clip, int at) const
{
    return PoseFootprint::of(clip, at, entryOf(clip.clip));
}

const ClipFrameFacts& ClipCatRenderer::playingFacts() const
{
    if (!m_playing) {
        return m_noFacts;
    }
    if (m_playingFacts && m_playingFacts->clip() == m_playing.get() && !m_playingFacts->outlived()) {
        return *m_playingFacts;
    }
    auto found = m_clipFacts.find(m_playing.get());
    if (found == m_clipFacts.end() || found->second.outlived()) {
        // A resting cat turns among a few idle clips: their facts stay while
        // the clips are decoded, and go with them.
        std::erase_if(m_clipFacts, [](const auto& entry) { return entry.second.outlived(); });
        found = m_clipFacts.insert_or_assign(m_playing.get(), ClipFrameFacts(m_library, m_numbers, m_playing)).first;
    }
    m_playingFacts = &found->second;
    return found->second;
}

void ClipCatRenderer::followFootprint(double dt)
{
    if (!m_playing || !m_restFootprint || !(m_restFootprint->width() > 0)) {
        return;
    }
    const ClipFrameFacts& facts = playingFacts();
    const auto fp = facts.footprint(m_frameIndex);
    if (!fp) {
        return;
    }
    const Vec2 offset = facts.offset(m_frameIndex);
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

void ClipCatRenderer::refineAnchor(const DecodedClip& clip)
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
    const double y = m_numbers.floorY.value_or(r * PoseFootprint::median(bottoms));
    m_anchor = QPointF(x, y);
    if (auto fp = poseFootprint(clip, 0)) {
        m_restFootprint = fp;
    }
}

void ClipCatRenderer::noteConsistency(const DecodedClip& clip, std::optional<double> declaredFrame)
{
    const QString& name = clip.clip.name;
    const double w = clip.sourceSize.width;
    const double h = clip.sourceSize.height;
    bool mismatch = false;
    double packWidth = m_sourceSize.width();
    if (declaredFrame) {
        mismatch = std::abs(w - *declaredFrame) > 0.5;
        packWidth = *declaredFrame;
    } else {
        mismatch = std::abs(w - m_sourceSize.width()) > 0.5 || std::abs(h - m_sourceSize.height()) > 0.5;
    }
    if (mismatch && m_frameSizeMismatches.insert(name).second) {
        qWarning().noquote() << QStringLiteral("Nemi: clip %1 is %2x%3 px but the pack's frame is %4 wide: it will be drawn at another scale")
                                    .arg(name)
                                    .arg(clip.sourceSize.width)
                                    .arg(clip.sourceSize.height)
                                    .arg(wholePixels(packWidth));
    }
    if (!clip.colour.isEmpty() && !m_restColour.isEmpty() && clip.colour != m_restColour
        && m_colourMismatches.insert(name).second) {
        qWarning().noquote() << QStringLiteral("Nemi: clip %1 is tagged %2 but the resting loop is %3: its colours will shift at every hand-off")
                                    .arg(name, clip.colour, m_restColour);
    }
}

std::optional<bool> ClipCatRenderer::wantedMirror(const Clip& clip) const
{
    if (m_actRun && m_actRun->clip.name == clip.name && m_actRun->mirrored) {
        return m_actRun->mirrored;
    }
    if (m_pendingAct && m_pendingAct->clip.name == clip.name && m_pendingAct->mirrored) {
        return m_pendingAct->mirrored;
    }
    return Mirroring::wanted(sidesOf(clip), m_facing);
}

bool ClipCatRenderer::side(const Clip& clip, Facing facing) const
{
    return Mirroring::side(sidesOf(clip), facing, hasSides());
}

Mirroring::Sides ClipCatRenderer::sidesOf(const Clip& clip) const
{
    return isPlaying(clip) ? playingFacts().sides() : Mirroring::Sides::of(clip, m_library.override(clip), m_library.manifest());
}

bool ClipCatRenderer::hasSides() const
{
    if (!m_hasSides) {
        const auto& clips = m_library.clips();
        m_hasSides = std::any_of(clips.begin(), clips.end(), [this](const Clip& clip) {
            const ClipOverride* entry = entryOf(clip);
            return !Mirroring::isSymmetric(entry, m_library.manifest()) && !Mirroring::isDirectional(clip, entry);
        });
    }
    return *m_hasSides;
}

void ClipCatRenderer::mirror(const std::vector<CatMirrorPlacement>& placements)
{
    if (m_loadState == LoadState::loading || m_loadState == LoadState::failed || placements.empty()) {
        removeTwins();
        return;
    }
    std::set<OverlayView*> named;
    for (const CatMirrorPlacement& placement : placements) {
        OverlayView* host = placement.host;
        if (!host) {
            continue;
        }
        named.insert(host);
        auto it = m_twins.find(host);
        if (it == m_twins.end() || !it->second.view) {
            Twin twin;
            twin.stack = std::make_unique<CatLayerStack>(8);
            twin.stack->layout(viewSize(), m_shadowSize);
            twin.view.reset(new CatView(*twin.stack));
            twin.view->setAlpha(m_hostAlpha);
            it = m_twins.insert_or_assign(host, std::move(twin)).first;
        }
        Twin& twin = it->second;
        if (twin.view->parentWidget() != host) {
            twin.view->setParent(host);
            twin.view->show();
        }
        host->setShowsPlaceholder(false);
        twin.feet = placement.feetInView;
    }
    for (auto it = m_twins.begin(); it != m_twins.end();) {
        it = named.contains(it->first) ? std::next(it) : m_twins.erase(it);
    }
    syncTwins();
}

void ClipCatRenderer::syncTwins()
{
    for (auto& [host, twin] : m_twins) {
        if (!twin.view) {
            continue;
        }
        const QWindow* window = host->window() ? host->window()->windowHandle() : nullptr;
        const double scale = window ? window->devicePixelRatio() : m_pixelScale;
        const QPointF a = anchorInView();
        QPointF origin(twin.feet.x() - a.x(), twin.feet.y() - (viewSize().height() - a.y()));
        if (isStill()) {
            const double s = scale > 1 ? scale : 1;
            origin = QPointF(snapped(origin.x(), s), snapped(origin.y(), s));
        }
        twin.stack->mirror(m_stack);
        if (origin != twin.view->origin() || twin.view->size().isEmpty()) {
            twin.view->setPlacement(origin, viewSize());
        } else {
            twin.view->refresh();
        }
    }
}

void ClipCatRenderer::removeTwins()
{
    m_twins.clear();
}

} // namespace nemi

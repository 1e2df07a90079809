#include "render/ClipCatRenderer.h"

#include "render/CatView.h"

namespace nemi {

void ClipCatRenderer::stepBody(double dt)
{
    std::optional<bool> wanted = m_body.flipRequest();
    if (!wanted && m_playback.playing()) {
        wanted = wantedMirror(m_playback.playing()->clip);
    }
    if (m_body.step(dt, m_motion, m_placement.shadowSize().width() * 0.5, wanted, m_placement.shownMirrored())) {
        m_placement.turnRound();
        m_crossfade.turnRound();
        place();
    }
}

bool ClipCatRenderer::mirrorReadyFor(const Clip& next)
{
    return m_body.mayGoOn(wantedMirror(next), m_placement.shownMirrored());
}

std::optional<bool> ClipCatRenderer::wantedMirror(const Clip& clip) const
{
    if (const auto asked = m_acts.mirroredFor(clip)) {
        return asked;
    }
    return Mirroring::wanted(m_playback.sidesOf(clip), m_facing);
}

bool ClipCatRenderer::side(const Clip& clip, Facing facing) const
{
    return m_placement.side(m_playback.sidesOf(clip), facing);
}

bool ClipCatRenderer::isStill() const
{
    return !m_motion || m_motion->velocity.length() < 0.5;
}

void ClipCatRenderer::place()
{
    if (!m_supply.shows()) {
        return;
    }
    m_views.place(m_placement.origin(m_placement.feet(), m_views.pixelScale(), isStill()), m_placement.viewSize());
}

void ClipCatRenderer::layOutBody()
{
    m_placement.layOutBody(m_stack, m_body.pose(), m_motion);
    m_body.layOutDust(m_stack, m_placement.anchorInView());
}

Rect ClipCatRenderer::globalHitbox(Vec2 feet) const
{
    return m_placement.hitbox(feet, m_playback.playing().get(), m_playback.frameIndex(), m_playback.facts(), m_body.pose());
}

void ClipCatRenderer::mirror(const std::vector<CatMirrorPlacement>& placements)
{
    if (!m_supply.shows() || placements.empty()) {
        m_views.removeTwins();
        return;
    }
    m_views.mirror(placements, m_placement.viewSize(), m_placement.shadowSize());
    m_views.syncTwins(m_stack, m_placement, isStill());
}

void ClipCatRenderer::draw()
{
    const auto& playing = m_playback.playing();
    if (playing) {
        m_placement.followFootprint(m_drawnDt, m_playback.facts(), m_playback.frameIndex());
    }
    CatLayer& front = m_stack.front;
    const int frame = m_playback.frameIndex();
    if (playing && frame >= 0 && frame < static_cast<int>(playing->frames.size())) {
        const QRectF source = m_placement.sourceRect(*playing, frame, m_playback.facts());
        m_crossfade.noteFront(source);
        m_placement.layOutFront(front, source);
        const auto i = static_cast<std::size_t>(frame);
        const QImage& image = playing->frames[i];
        if (front.contents.cacheKey() != image.cacheKey() || front.contents.isNull() != image.isNull()) {
            front.contents = image;
            front.shape = i < playing->shapes.size() ? playing->shapes[i] : QRegion();
        }
    } else {
        m_placement.clearFront(front);
    }
    CatLayer& fade = m_stack.fade;
    if (const auto outgoing = m_crossfade.outgoing()) {
        m_placement.layOut(fade, outgoing->source, outgoing->mirrored);
        fade.opacity = outgoing->opacity;
    } else {
        m_crossfade.clear(fade);
    }
    layOutBody();
    m_views.syncTwins(m_stack, m_placement, isStill());
    if (onLookChanged) {
        tellLookChanged();
    }
    m_views.refresh();
}

void ClipCatRenderer::tellLookChanged()
{
    m_stack.look(m_nextLook);
    if (CatLayer::looksAlike(m_nextLook, m_toldLook, 0, m_nextLook.size())) {
        return;
    }
    std::swap(m_nextLook, m_toldLook);
    const auto& playing = m_playback.playing();
    onLookChanged({playing ? playing->clip.name : QString(), m_playback.frameIndex(), m_placement.shownMirrored()});
}

} // namespace nemi

#include "render/ClipCatRenderer.h"

#include <QMetaObject>

namespace nemi {

void ClipCatRenderer::requestDecode(const Clip& clip, bool pin)
{
    m_decoding.insert(clip.name);
    QObject* context = m_context.get();
    ClipCatRenderer* self = this;
    m_decodeQueue.submit([decoder = m_decoder, clip, scale = m_decodeScale, pin, context, self] {
        auto decoded = decodeTwice(decoder, clip, scale);
        // The queue's thread is stopped before the context goes, so the
        // context is alive here; a posted result dies with it.
        QMetaObject::invokeMethod(
            context, [self, clip, decoded, pin] { self->decodeArrived(clip, decoded, pin); }, Qt::QueuedConnection);
    });
}

bool ClipCatRenderer::mayRequest(const Clip& clip) const
{
    return !m_cache.contains(clip.name) && !m_decoding.contains(clip.name) && !m_failed.contains(clip.name)
        && !m_detached && m_loadState != LoadState::loading;
}

void ClipCatRenderer::prefetch(const Clip& clip)
{
    if (mayRequest(clip)) {
        requestDecode(clip, false);
    }
}

void ClipCatRenderer::decodeArrived(const Clip& clip, DecodeResult decoded, bool pin)
{
    if (m_detached) {
        return;
    }
    m_decoding.erase(clip.name);
    install(clip, std::move(decoded), pin);
    m_pendingPins.erase(clip.name);
    checkReady();
}

void ClipCatRenderer::evictIfNeeded()
{
    if (m_cache.total() <= m_cache.limit) {
        return;
    }
    std::set<QString> kept = m_pinned;
    kept.insert(m_strikePins.begin(), m_strikePins.end());
    for (const Clip& step : m_planner.steps) {
        kept.insert(step.name);
    }
    if (m_playing) {
        const Clip& clip = m_playing->clip;
        kept.insert(clip.name);
        std::optional<QString> pose;
        if (clip.kind.isJump()) {
            if (clip.kind.role == JumpRole::land) {
                pose = m_restPose;
            }
        } else {
            pose = clip.pose;
        }
        if (pose) {
            for (const Clip& c : rotation(*pose, std::nullopt).clips) {
                kept.insert(c.name);
            }
        }
    }
    m_cache.evict([&kept](const QString& name) { return kept.contains(name); });
}

void ClipCatRenderer::dropFailed(const Clip& clip)
{
    const bool planned = std::any_of(m_planner.steps.begin(), m_planner.steps.end(),
                                     [&clip](const Clip& step) { return step.name == clip.name; });
    if (!planned) {
        return;
    }
    const bool wasWaiting = m_startWhenReady;
    m_planner.steps.clear();
    m_planner.goal.reset();
    m_planner.requestClass.reset();
    m_planner.waitingSince.reset();
    m_startWhenReady = false;
    if (m_loadState == LoadState::loading) {
        return;
    }
    constexpr double fade = 0.12;
    if (m_playing && !m_playing->clip.kind.isJump() && m_playing->clip.pose) {
        replan(*m_playing->clip.pose, wasWaiting, fade);
    } else {
        replan(m_restPose, !m_playing || wasWaiting, fade);
    }
}

} // namespace nemi

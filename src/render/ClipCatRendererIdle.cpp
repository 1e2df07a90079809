#include "render/ClipCatRenderer.h"

#include <algorithm>
#include <cmath>

namespace nemi {

void ClipCatRenderer::loopEnded()
{
    // Held rather than copied: a resting loop ends about once a second.
    const std::shared_ptr<const DecodedClip> playing = m_playback.playing();
    const Clip& ended = playing->clip;
    const bool rotates = !ClipLibrary::isGaitPose(ended.pose) && m_plan.goal() && !m_plan.goal()->act
        && ended.pose && m_plan.goal()->pose == *ended.pose;
    if (rotates) {
        const auto pick = m_rotation.pick(*ended.pose, m_plan.goal()->keyword, ended.name, m_clockTime, idleRoll);
        if (pick && pick->name != ended.name) {
            if (auto decoded = m_supply.cache().find(pick->name)) {
                start(decoded, m_numbers.handOffFade);
                return;
            }
            m_supply.prefetch(*pick);
        }
        m_rotation.repeated();
    }
    if (m_playback.playing() && m_playback.playing()->clip.name == ended.name) {
        m_playback.restart();
    }
}

void ClipCatRenderer::clipStarting(const Clip& clip)
{
    m_body.dropFlipRequest();
    m_acts.dropHold();
    m_rotation.started(clip.name, m_clockTime);
}

void ClipCatRenderer::rest(const QString& pose)
{
    if (!m_rotation.restIn(pose)) {
        return;
    }
    if (m_plan.animation() != AnimationName::idle || !m_supply.shows()) {
        return;
    }
    if (m_plan.goal() && (m_plan.goal()->act || m_plan.goal()->keyword || m_plan.goal()->pose == pose)) {
        return;
    }
    retarget(AnimationName::idle);
}

} // namespace nemi

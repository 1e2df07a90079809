#include "render/ClipCatRenderer.h"

#include "core/BrokenRules.h"
#include "render/PlaybackState.h"

#include <cmath>

namespace nemi {

QStringList ClipPlan::validate() const
{
    BrokenRules f;
    f.add(m_planner.validate());
    f.expect(std::isfinite(m_startFade) && m_startFade >= 0, [&] {
        return QStringLiteral("the plan starts with a fade of ") + BrokenRules::number(m_startFade)
            + QStringLiteral(" s");
    });
    return f.list();
}

QStringList ClipPlayback::validate() const
{
    return PlaybackState{
        .clip = m_playing ? m_playing->clip.name : QString(),
        .frameCount = m_playing ? static_cast<std::int64_t>(m_playing->frames.size()) : 0,
        .frame = m_frameIndex,
        .hold = m_handOffHold,
        .exitFrames = m_exitWindows.frameCount(),
        .playhead = m_playhead,
        .landRate = m_landRate,
    }
        .validate();
}

QStringList Crossfade::validate() const
{
    BrokenRules f;
    f.expect(std::isfinite(m_duration) && m_remaining >= 0 && m_remaining <= m_duration, [&] {
        return QStringLiteral("the cross-fade has ") + BrokenRules::number(m_remaining) + QStringLiteral(" s left of ")
            + BrokenRules::number(m_duration) + QStringLiteral(" s");
    });
    return f.list();
}

QStringList ClipCatRenderer::validate() const
{
    BrokenRules f;
    f.add(m_plan.validate());
    f.add(m_playback.validate());
    f.add(m_crossfade.validate());
    return f.list();
}

} // namespace nemi

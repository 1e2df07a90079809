#include "render/ClipCatRenderer.h"

#include "core/clips/IdleRotation.h"

#include <algorithm>
#include <cmath>

namespace nemi {

double ClipCatRenderer::idleGap(const Clip& clip) const
{
    for (const auto& [keyword, gap] : IdleRotation::gaps()) {
        if (clip.variant.contains(keyword)) {
            return gap;
        }
    }
    return 0;
}

std::optional<Clip> ClipCatRenderer::pickAmong(const std::vector<Clip>& among, const std::optional<QString>& after) const
{
    std::vector<Clip> candidates;
    std::copy_if(among.begin(), among.end(), std::back_inserter(candidates),
                 [this](const Clip& c) { return !m_failed.contains(c.name); });
    const IdleRotation::SinceStart since = [this](const QString& name) -> std::optional<double> {
        const auto it = m_lastStarted.find(name);
        return it == m_lastStarted.end() ? std::nullopt : std::optional(m_clockTime - it->second);
    };
    if (candidates.empty()) {
        return std::nullopt;
    }
    if (candidates.size() == 1) {
        const Clip& only = candidates.front();
        const auto elapsed = since(only.name);
        return elapsed && *elapsed < idleGap(only) ? std::nullopt : std::optional(only);
    }
    std::vector<IdleRotation::Entry> entries;
    for (const Clip& clip : candidates) {
        const ClipOverride* entry = entryOf(clip);
        const double weight = entry && entry->weight ? *entry->weight : 1;
        entries.push_back({clip.name, std::isfinite(weight) ? std::max(weight, 0.0) : 0, idleGap(clip)});
    }
    const auto name = IdleRotation::next(entries, after, m_idleRepeats, idleRoll(), since);
    if (!name) {
        return std::nullopt;
    }
    const auto it = std::find_if(candidates.begin(), candidates.end(), [&name](const Clip& c) { return c.name == *name; });
    return it == candidates.end() ? std::nullopt : std::optional(*it);
}

std::optional<Clip> ClipCatRenderer::rotationPick(const QString& pose, const std::optional<QString>& keyword,
                                                  const std::optional<QString>& after) const
{
    if (keyword) {
        std::vector<Clip> carrying;
        for (const Clip& loop : m_library.loops(pose)) {
            if (loop.variant.contains(*keyword)) {
                carrying.push_back(loop);
            }
        }
        if (auto pick = pickAmong(carrying, after)) {
            return pick;
        }
    }
    std::vector<Clip> candidates = m_library.idleLoops(pose);
    const std::vector<Clip> gestures = m_library.gestureActs(pose);
    candidates.insert(candidates.end(), gestures.begin(), gestures.end());
    return pickAmong(candidates, after);
}

void ClipCatRenderer::loopEnded()
{
    const Clip ended = m_playing->clip;
    const bool rotates = !ClipLibrary::isGaitPose(ended.pose) && m_goal && !m_goal->act
        && ended.pose && m_goal->pose == *ended.pose;
    if (rotates) {
        const auto pick = rotationPick(*ended.pose, m_goal->keyword, ended.name);
        if (pick && pick->name != ended.name) {
            if (auto decoded = m_cache.find(pick->name)) {
                start(decoded, m_numbers.handOffFade);
                return;
            }
            prefetch(*pick);
        }
        ++m_idleRepeats;
    }
    if (m_playing && m_playing->clip.name == ended.name) {
        m_playhead = 0;
        m_frameIndex = 0;
    }
}

void ClipCatRenderer::clipStarting(const Clip& clip)
{
    m_flipRequest.reset();
    m_contactHold.reset();
    m_idleRepeats = 0;
    m_lastStarted[clip.name] = m_clockTime;
}

void ClipCatRenderer::rest(const QString& pose)
{
    if (pose == m_restingIn || m_library.loops(pose).empty()) {
        return;
    }
    m_restingIn = pose;
    if (m_animation != AnimationName::idle || (m_loadState != LoadState::showing && m_loadState != LoadState::ready)) {
        return;
    }
    if (m_goal && (m_goal->act || m_goal->keyword || m_goal->pose == pose)) {
        return;
    }
    retarget(AnimationName::idle);
}

} // namespace nemi

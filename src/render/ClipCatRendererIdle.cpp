#include "render/ClipCatRenderer.h"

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

const ClipCatRenderer::Rotation& ClipCatRenderer::rotation(const QString& pose, const std::optional<QString>& keyword) const
{
    auto found = m_rotations.find({pose, keyword});
    if (found != m_rotations.end()) {
        return found->second;
    }
    Rotation made;
    if (keyword) {
        for (const Clip& loop : m_library.loops(pose)) {
            if (loop.variant.contains(*keyword)) {
                made.clips.push_back(loop);
            }
        }
    } else {
        made.clips = m_library.idleLoops(pose);
        const std::vector<Clip> gestures = m_library.gestureActs(pose);
        made.clips.insert(made.clips.end(), gestures.begin(), gestures.end());
    }
    for (const Clip& clip : made.clips) {
        const ClipOverride* entry = m_library.override(clip);
        const double weight = entry && entry->weight ? *entry->weight : 1;
        made.entries.push_back({clip.name, std::isfinite(weight) ? std::max(weight, 0.0) : 0, idleGap(clip)});
    }
    return m_rotations.emplace(std::pair{pose, keyword}, std::move(made)).first->second;
}

std::optional<Clip> ClipCatRenderer::pickAmong(const Rotation& among, const std::optional<QString>& after) const
{
    // Asked at the end of every resting loop: the clips that failed are
    // left out where they stand, without a list of the others.
    const auto failed = [&](std::size_t i) { return m_failed.contains(among.clips[i].name); };
    std::size_t candidates = 0;
    std::size_t only = 0;
    for (std::size_t i = 0; i < among.clips.size(); ++i) {
        if (!failed(i)) {
            ++candidates;
            only = i;
        }
    }
    const IdleRotation::SinceStart since = [this](const QString& name) -> std::optional<double> {
        const auto it = m_lastStarted.find(name);
        return it == m_lastStarted.end() ? std::nullopt : std::optional(m_clockTime - it->second);
    };
    if (candidates == 0) {
        return std::nullopt;
    }
    if (candidates == 1) {
        const auto elapsed = since(among.clips[only].name);
        return elapsed && *elapsed < among.entries[only].gap ? std::nullopt : std::optional(among.clips[only]);
    }
    const auto picked = IdleRotation::pick(among.entries, after, m_idleRepeats, idleRoll(), since,
        candidates < among.clips.size() ? IdleRotation::Skips(failed) : IdleRotation::Skips());
    return picked ? std::optional(among.clips[*picked]) : std::nullopt;
}

std::optional<Clip> ClipCatRenderer::rotationPick(const QString& pose, const std::optional<QString>& keyword,
                                                  const std::optional<QString>& after) const
{
    if (keyword) {
        if (auto pick = pickAmong(rotation(pose, keyword), after)) {
            return pick;
        }
    }
    return pickAmong(rotation(pose, std::nullopt), after);
}

void ClipCatRenderer::loopEnded()
{
    // Held rather than copied: a resting loop ends about once a second.
    const std::shared_ptr<const DecodedClip> playing = m_playing;
    const Clip& ended = playing->clip;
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

#include "render/ClipRotation.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

double idleGap(const Clip& clip)
{
    for (const auto& [keyword, gap] : IdleRotation::gaps()) {
        if (clip.variant.contains(keyword)) {
            return gap;
        }
    }
    return 0;
}

} // namespace

ClipRotation::ClipRotation(const ClipLibrary& library, const std::set<QString>& failed, const QString& restPose)
    : m_library(library)
    , m_failed(failed)
    , m_restingIn(restPose)
{
}

const ClipRotation::Among& ClipRotation::of(const QString& pose, const std::optional<QString>& keyword) const
{
    auto found = m_among.find({pose, keyword});
    if (found != m_among.end()) {
        return found->second;
    }
    Among made;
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
    return m_among.emplace(std::pair{pose, keyword}, std::move(made)).first->second;
}

std::optional<Clip> ClipRotation::pickAmong(const Among& among, const std::optional<QString>& after, double now,
                                            const std::function<double()>& roll) const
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
    const IdleRotation::SinceStart since = [this, now](const QString& name) -> std::optional<double> {
        const auto it = m_lastStarted.find(name);
        return it == m_lastStarted.end() ? std::nullopt : std::optional(now - it->second);
    };
    if (candidates == 0) {
        return std::nullopt;
    }
    if (candidates == 1) {
        const auto elapsed = since(among.clips[only].name);
        return elapsed && *elapsed < among.entries[only].gap ? std::nullopt : std::optional(among.clips[only]);
    }
    const auto picked = IdleRotation::pick(among.entries, after, m_repeats, roll(), since,
        candidates < among.clips.size() ? IdleRotation::Skips(failed) : IdleRotation::Skips());
    return picked ? std::optional(among.clips[*picked]) : std::nullopt;
}

std::optional<Clip> ClipRotation::pick(const QString& pose, const std::optional<QString>& keyword,
                                       const std::optional<QString>& after, double now,
                                       const std::function<double()>& roll) const
{
    if (keyword) {
        if (auto picked = pickAmong(of(pose, keyword), after, now, roll)) {
            return picked;
        }
    }
    return pickAmong(of(pose, std::nullopt), after, now, roll);
}

void ClipRotation::started(const QString& clip, double now)
{
    m_repeats = 0;
    m_lastStarted[clip] = now;
}

bool ClipRotation::restIn(const QString& pose)
{
    if (pose == m_restingIn || m_library.loops(pose).empty()) {
        return false;
    }
    m_restingIn = pose;
    return true;
}

} // namespace nemi

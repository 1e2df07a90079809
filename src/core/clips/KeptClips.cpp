#include "core/clips/KeptClips.h"

#include "core/geometry/AnimationName.h"

#include <algorithm>
#include <set>
#include <utility>

namespace nemi {

KeptClips::KeptClips(const ClipLibrary& library, Clip restClip)
    : library_(library)
    , restClip_(std::move(restClip))
{
}

std::optional<Clip> KeptClips::restingLoop(const ClipLibrary& library)
{
    const auto idle = library.goal(rawValue(AnimationName::idle), std::nullopt, false);
    if (!idle) {
        return std::nullopt;
    }
    const auto loops = library.loops(idle->pose);
    return loops.empty() ? std::nullopt : std::optional(loops.front());
}

std::vector<Clip> KeptClips::needed(const ClipLibrary& library)
{
    const std::optional<Clip> rest = restingLoop(library);
    if (!rest) {
        return {};
    }
    std::vector<Clip> clips = KeptClips(library, *rest).pinned({}, true);
    std::erase_if(clips, [](const Clip& clip) { return clip.kind.isAct(); });
    return clips;
}

std::vector<Clip> KeptClips::pinned(const ClipLibrary::ClipNames& failed, bool restLife) const
{
    const QString& restPose = *restClip_.pose;
    std::vector<Clip> clips{restClip_};
    using A = AnimationName;
    static const A listed[] = {A::jumpTakeoff, A::jumpAir, A::jumpLand, A::dragged, A::thrown, A::falling, A::land,
                               A::thinking, A::working, A::waitingApproval, A::celebrate, A::confused, A::attend,
                               A::pushLeft, A::pushRight, A::lookAtCursor, A::groom};
    std::vector<QString> names;
    for (const A a : listed) {
        names.push_back(rawValue(a));
    }
    std::vector<QString> gaits{rawValue(A::walk), rawValue(A::run), rawValue(A::chaseCursor)};
    std::sort(gaits.begin(), gaits.end());
    names.insert(names.end(), gaits.begin(), gaits.end());
    for (const QString& name : names) {
        if (const auto goal = library_.goal(name, std::nullopt, false)) {
            if (auto loop = goalLoop(goal->pose, goal->keyword, failed)) {
                clips.push_back(*loop);
            }
        }
    }
    if (auto entry = library_.entryLoop(restPose, {})) {
        clips.push_back(*entry);
    }
    for (const Clip& act : library_.acts(restPose)) {
        clips.push_back(act);
    }
    for (const QString& gait : gaits) {
        const auto goal = library_.goal(gait, std::nullopt, false);
        if (!goal) {
            continue;
        }
        for (const auto& [from, to] : {std::pair{restPose, goal->pose}, std::pair{goal->pose, restPose}}) {
            const auto path = library_.path(from, to);
            if (path && path->size() <= 2) {
                clips.insert(clips.end(), path->begin(), path->end());
            }
        }
    }
    for (const JumpRole role : {JumpRole::gather, JumpRole::air, JumpRole::land}) {
        if (auto jump = library_.jump(role)) {
            clips.push_back(*jump);
        }
    }
    if (restLife) {
        const std::vector<Clip> played = this->restLife();
        clips.insert(clips.end(), played.begin(), played.end());
    }
    std::vector<Clip> unique;
    std::set<QString> seen;
    for (Clip& clip : clips) {
        if (seen.insert(clip.name).second) {
            unique.push_back(std::move(clip));
        }
    }
    return unique;
}

std::vector<Clip> KeptClips::restLife() const
{
    std::vector<Clip> clips;
    const std::optional<RestPoseGraph> graph = library_.restPoseGraph({});
    if (!graph) {
        return clips;
    }
    for (const auto& [pose, role] : graph->roles()) {
        for (std::vector<Clip> played : {library_.idleLoops(pose), library_.gestureActs(pose)}) {
            clips.insert(clips.end(), played.begin(), played.end());
        }
    }
    for (const RestPoseMove& move : graph->moves()) {
        const std::vector<Clip> between = library_.transitions(move.from, move.to);
        clips.insert(clips.end(), between.begin(), between.end());
    }
    return clips;
}

std::optional<Clip> KeptClips::goalLoop(
    const QString& pose, const std::optional<QString>& keyword, const ClipLibrary::ClipNames& failed) const
{
    const auto loops = library_.loops(pose);
    if (loops.empty()) {
        return std::nullopt;
    }
    if (keyword) {
        for (const Clip& loop : loops) {
            if (loop.variant.contains(*keyword)) {
                return failed.contains(loop.name) ? fallbackLoop(pose, failed) : loop;
            }
        }
    }
    if (auto entry = library_.entryLoop(pose, failed)) {
        return entry;
    }
    return fallbackLoop(pose, failed);
}

Clip KeptClips::fallbackLoop(const QString& pose, const ClipLibrary::ClipNames& failed) const
{
    for (const Clip& loop : library_.loops(pose)) {
        if (!failed.contains(loop.name)) {
            return loop;
        }
    }
    return restClip_;
}

} // namespace nemi

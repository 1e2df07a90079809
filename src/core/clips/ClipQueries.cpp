#include "core/clips/ClipLibrary.h"

#include "core/SaturatingInt.h"
#include "core/clips/RestWindows.h"
#include "core/geometry/AnimationName.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

const QString kIdleRole = QStringLiteral("idle");
// Playback never slows below this factor, whatever a manifest says.
constexpr double kSlowestSpeed = 0.1;

template <typename T, typename Keep>
std::vector<T> filtered(const std::vector<T>& values, const Keep& keep)
{
    std::vector<T> out;
    std::copy_if(values.begin(), values.end(), std::back_inserter(out), keep);
    return out;
}

std::optional<Vec2> pointOf(const std::optional<std::vector<double>>& values)
{
    if (!values || values->size() != 2) {
        return std::nullopt;
    }
    return Vec2{(*values)[0], (*values)[1]};
}

} // namespace

const ClipOverride* ClipLibrary::override(const Manifest& manifest, const QString& clipName)
{
    if (!manifest.clips) {
        return nullptr;
    }
    // Asked several times a frame: the name is looked up a second time only
    // when it differs from its stem.
    const QString stemmed = stem(clipName);
    if (const auto found = manifest.clips->find(stemmed); found != manifest.clips->end()) {
        return &found->second;
    }
    if (stemmed != clipName) {
        if (const auto found = manifest.clips->find(clipName); found != manifest.clips->end()) {
            return &found->second;
        }
    }
    return nullptr;
}

const ClipOverride* ClipLibrary::override(const Clip& clip) const
{
    return override(m_manifest, clip.name);
}

std::vector<Clip> ClipLibrary::loops(const QString& pose) const
{
    return filtered(m_clips, [&](const Clip& clip) { return clip.kind.isLoop() && clip.pose == pose; });
}

std::vector<Clip> ClipLibrary::acts(const QString& pose) const
{
    return filtered(m_clips, [&](const Clip& clip) { return clip.kind.isAct() && clip.pose == pose; });
}

std::vector<Clip> ClipLibrary::transitions(const QString& from, const QString& to) const
{
    return filtered(m_clips, [&](const Clip& clip) { return clip.kind == ClipKind::transition(from, to); });
}

std::vector<Clip> ClipLibrary::idleLoops(const QString& pose) const
{
    return filtered(loops(pose), [&](const Clip& clip) {
        const ClipOverride* entry = override(clip);
        if (entry != nullptr && entry->role) {
            return *entry->role == kIdleRole;
        }
        return clip.variant.isEmpty();
    });
}

std::optional<Clip> ClipLibrary::entryLoop(const QString& pose, const ClipNames& failed) const
{
    std::optional<Clip> chosen;
    double chosenWeight = 0;
    for (const Clip& clip : idleLoops(pose)) {
        if (failed.contains(clip.name)) {
            continue;
        }
        const ClipOverride* entry = override(clip);
        const double weight = entry != nullptr && entry->weight ? *entry->weight : 1.0;
        if (!(weight > 0)) {
            continue;
        }
        if (!chosen || weight > chosenWeight) {
            chosen = clip;
            chosenWeight = weight;
        }
    }
    return chosen;
}

std::optional<Clip> ClipLibrary::loop(const QString& pose, const std::optional<QString>& keyword) const
{
    const std::vector<Clip> candidates = loops(pose);
    if (candidates.empty()) {
        return std::nullopt;
    }
    if (keyword) {
        const auto carrying = std::find_if(candidates.begin(), candidates.end(),
            [&](const Clip& clip) { return carries(clip, *keyword); });
        if (carrying != candidates.end()) {
            return *carrying;
        }
    }
    return candidates.front();
}

std::optional<Clip> ClipLibrary::jump(JumpRole role) const
{
    const auto found = std::find_if(
        m_clips.begin(), m_clips.end(), [&](const Clip& clip) { return clip.kind == ClipKind::jump(role); });
    return found == m_clips.end() ? std::nullopt : std::optional<Clip>(*found);
}

std::optional<Clip> ClipLibrary::act(const QString& name) const
{
    const QString wanted = name.toLower();
    const std::vector<Clip> allActs
        = filtered(m_clips, [](const Clip& clip) { return clip.kind.isAct(); });
    const auto first = [&](const auto& fits) -> std::optional<Clip> {
        const auto found = std::find_if(allActs.begin(), allActs.end(), fits);
        return found == allActs.end() ? std::nullopt : std::optional<Clip>(*found);
    };
    if (auto byName = first([&](const Clip& clip) {
            return clip.name.toLower() == wanted || stem(clip.name) == wanted;
        })) {
        return byName;
    }
    if (auto byPose = first([&](const Clip& clip) {
            return clip.pose.value_or(QString()) + QLatin1Char('-') + clip.variant == wanted;
        })) {
        return byPose;
    }
    const std::vector<Clip> byVariant = filtered(allActs, [&](const Clip& clip) { return clip.variant == wanted; });
    if (byVariant.size() == 1) {
        return byVariant.front();
    }
    return std::nullopt;
}

std::optional<QString> ClipLibrary::standingPose(const QString& pose) const
{
    if (!gaitPoses().contains(pose)) {
        return std::nullopt;
    }
    const auto found = std::find_if(m_clips.begin(), m_clips.end(), [&](const Clip& clip) {
        return clip.kind.isTransition() && clip.kind.from == pose && !gaitPoses().contains(clip.kind.to);
    });
    return found == m_clips.end() ? std::nullopt : std::optional<QString>(found->kind.to);
}

bool ClipLibrary::hasGait() const
{
    return hasLoop(gaitPoses(), {});
}

bool ClipLibrary::canStrike() const
{
    return act(QStringLiteral("act-stand-hit-mid")) || act(QStringLiteral("act-stand-hit-low"));
}

std::optional<std::vector<Clip>> ClipLibrary::path(const QString& from, const QString& to) const
{
    if (from == to) {
        return std::vector<Clip>{};
    }
    std::set<QString> visited{from};
    std::map<QString, const Clip*> reachedBy;
    std::vector<QString> frontier{from};
    while (!frontier.empty()) {
        std::vector<QString> next;
        for (const QString& pose : frontier) {
            for (const Clip& clip : m_clips) {
                if (!clip.kind.isTransition() || clip.kind.from != pose || visited.contains(clip.kind.to)) {
                    continue;
                }
                visited.insert(clip.kind.to);
                reachedBy.emplace(clip.kind.to, &clip);
                if (clip.kind.to == to) {
                    std::vector<Clip> chain;
                    for (QString at = to; at != from; at = reachedBy.at(at)->kind.from) {
                        chain.push_back(*reachedBy.at(at));
                    }
                    std::reverse(chain.begin(), chain.end());
                    return chain;
                }
                next.push_back(clip.kind.to);
            }
        }
        frontier = std::move(next);
    }
    return std::nullopt;
}

std::optional<RestPoseGraph> ClipLibrary::restPoseGraph(const ClipNames& failed) const
{
    const auto goalPose = [this](AnimationName animation) -> std::optional<QString> {
        const auto found = goal(rawValue(animation), std::nullopt, false);
        return found ? std::optional<QString>(found->pose) : std::nullopt;
    };
    const auto hub = goalPose(AnimationName::idle);
    if (!hub) {
        return std::nullopt;
    }
    Poses lying;
    for (const QString& pose : lyingPoses()) {
        const auto poseLoops = loops(pose);
        if (pose != *hub && std::any_of(poseLoops.begin(), poseLoops.end(), [&](const Clip& clip) {
                return !failed.contains(clip.name);
            })) {
            lying.insert(pose);
        }
    }
    auto sleep = goalPose(AnimationName::sleep);
    if (sleep && !lying.contains(*sleep)) {
        sleep.reset();
    }
    auto drowsy = goalPose(AnimationName::sleepy);
    if (drowsy && (!lying.contains(*drowsy) || drowsy == sleep)) {
        drowsy.reset();
    }
    std::map<QString, RestPoseRole> roles;
    for (const QString& pose : lying) {
        roles.emplace(pose, pose == sleep ? RestPoseRole::sleep
                : pose == drowsy          ? RestPoseRole::drowsy
                                          : RestPoseRole::lying);
    }
    std::set<RestPoseMove> moves;
    for (const Clip& clip : m_clips) {
        if (clip.kind.isTransition() && !failed.contains(clip.name)) {
            moves.insert({clip.kind.from, clip.kind.to});
        }
    }
    std::optional<RestPoseMove> stretch;
    if (sleep) {
        if (const auto wake = goalPose(AnimationName::wake)) {
            stretch = RestPoseMove{*sleep, *wake};
        }
    }
    return RestPoseGraph(*hub, std::move(roles), moves, stretch);
}

std::optional<ClipCarry> ClipLibrary::carry(const Clip& clip) const
{
    const ClipOverride* entry = override(clip);
    if (entry == nullptr || !entry->carry) {
        return std::nullopt;
    }
    const ClipCarry& carry = *entry->carry;
    const auto usable = [](double value) { return std::isfinite(value) && value > 0; };
    if (!usable(carry.speed) || !usable(carry.seconds)) {
        return std::nullopt;
    }
    return carry;
}

std::optional<PawContact> ClipLibrary::contact(const Clip& clip) const
{
    const ClipOverride* entry = override(clip);
    if (entry == nullptr || !entry->contact) {
        return std::nullopt;
    }
    const ClipContact& record = *entry->contact;
    const auto hold = FrameRange::fromPair(record.hold);
    const auto reach = fromRaw<Reach>(record.reach);
    if (!hold || !reach) {
        return std::nullopt;
    }
    return PawContact{record.frame, Vec2{record.x, record.y}, *hold, record.release, *reach};
}

std::vector<std::int64_t> ClipLibrary::footPlant(const Clip& clip) const
{
    const ClipOverride* entry = override(clip);
    if (entry == nullptr || !entry->footPlant) {
        return {};
    }
    std::vector<std::int64_t> frames = filtered(*entry->footPlant, [](std::int64_t frame) { return frame >= 0; });
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

Vec2 ClipLibrary::offset(const Clip& clip, std::int64_t frame, std::int64_t frameCount) const
{
    const ClipOverride* entry = override(clip);
    const Vec2 start = entry != nullptr ? pointOf(entry->offset).value_or(Vec2{}) : Vec2{};
    const auto end = entry != nullptr ? pointOf(entry->offsetEnd) : std::nullopt;
    if (!end || frameCount < 2) {
        return start;
    }
    std::vector<FrameRange> windows;
    if (entry->rest) {
        for (const auto& pair : *entry->rest) {
            if (const auto window = FrameRange::fromPair(pair)) {
                windows.push_back(*window);
            }
        }
    }
    const std::int64_t moveFrom = !windows.empty() && windows.front().lower == 0 ? windows.front().upper : 0;
    const std::int64_t moveTo = windows.size() >= 2 ? windows.back().lower : frameCount - 1;
    if (moveFrom >= moveTo) {
        return *end;
    }
    // In doubles: the span may be as wide as the whole integer range.
    const double t = (static_cast<double>(std::clamp(frame, moveFrom, moveTo)) - static_cast<double>(moveFrom))
        / (static_cast<double>(moveTo) - static_cast<double>(moveFrom));
    return Vec2{start.x + t * (end->x - start.x), start.y + t * (end->y - start.y)};
}

std::optional<double> ClipLibrary::secondsToExit(const Clip& clip, double fps) const
{
    const ClipOverride* entry = override(clip);
    if (entry == nullptr || !entry->rest) {
        return std::nullopt;
    }
    std::optional<std::int64_t> lastFrame;
    for (const auto& window : *entry->rest) {
        if (!window.empty()) {
            lastFrame = std::max(lastFrame.value_or(window.back()), window.back());
        }
    }
    if (!lastFrame) {
        return std::nullopt;
    }
    const auto windows = RestWindows::fromManifest(entry->rest, saturatingAdd(*lastFrame, 1));
    if (!windows) {
        return std::nullopt;
    }
    const RestWindows exits = windows->withoutLead();
    double speed = entry->speed.value_or(1);
    if (clip.kind.isTransition()) {
        speed *= m_manifest.transitionSpeed.value_or(1);
    }
    speed = std::max(speed, kSlowestSpeed);
    if (!exits.ranges().empty()) {
        return static_cast<double>(exits.ranges().front().lower) / fps / speed;
    }
    if (clip.length) {
        return *clip.length / speed;
    }
    return std::nullopt;
}

std::optional<double> ClipLibrary::footfallWait(const QString& pose, double fps) const
{
    const auto poseLoops = loops(pose);
    if (poseLoops.empty()) {
        return std::nullopt;
    }
    const ClipOverride* entry = override(poseLoops.front());
    if (entry == nullptr || !entry->period || *entry->period < 1) {
        return std::nullopt;
    }
    const std::int64_t period = *entry->period;
    const auto windows = RestWindows::fromManifest(entry->rest, period);
    if (!windows || windows->ranges().empty()) {
        return std::nullopt;
    }
    const auto& ranges = windows->ranges();
    std::int64_t longest = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::int64_t next
            = i + 1 < ranges.size() ? ranges[i + 1].lower : saturatingAdd(ranges.front().lower, period);
        longest = std::max(longest, saturatingSub(saturatingSub(next, ranges[i].upper), 1));
    }
    return static_cast<double>(longest) / fps;
}

std::optional<double> ClipLibrary::stopCarry(const QString& from, const QString& to) const
{
    const auto route = path(from, to);
    if (!route || route->empty()) {
        return std::nullopt;
    }
    const auto first = carry(route->front());
    if (!first) {
        return std::nullopt;
    }
    const double distance = first->speed * first->seconds;
    return std::isfinite(distance) ? std::optional<double>(distance) : std::nullopt;
}

} // namespace nemi

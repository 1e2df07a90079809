#include "core/clips/ClipLibrary.h"

#include "core/geometry/AnimationName.h"

#include <algorithm>

namespace nemi {

namespace {

const QString kAct = QStringLiteral("act");

// A preference entry cut at its colons: empty pieces are dropped, and after
// two pieces the rest of the text, colons and all, is the third.
QStringList partsOf(const QString& entry)
{
    QStringList parts;
    qsizetype at = 0;
    while (parts.size() < 2 && at < entry.size()) {
        qsizetype colon = entry.indexOf(QLatin1Char(':'), at);
        if (colon < 0) {
            colon = entry.size();
        }
        if (colon > at) {
            parts.append(entry.mid(at, colon - at));
        }
        at = colon + 1;
    }
    if (parts.size() == 2 && at < entry.size()) {
        parts.append(entry.mid(at));
    }
    return parts;
}

bool isActEntry(const QStringList& parts)
{
    return parts.size() == 3 && parts[0] == kAct;
}

} // namespace

const ClipLibrary::Preferences& ClipLibrary::defaultPreferences()
{
    static const Preferences rows = [] {
        // Each row: the animation and its entries separated by spaces.
        const std::pair<AnimationName, const char*> table[] = {
            {AnimationName::idle, "sit stand stand-alert sit-front loaf sphinx"},
            {AnimationName::blink, "sit stand stand-alert sit-front loaf sphinx:blink"},
            {AnimationName::walk, "walk side-walk stand stand-alert"},
            {AnimationName::run, "run walk side-walk stand"},
            {AnimationName::chaseCursor, "run walk side-walk stand"},
            {AnimationName::sit, "sit sit-front"},
            {AnimationName::waitingApproval, "sit sit-front stand-alert"},
            {AnimationName::groom, "sit:lick sphinx:groom sit:groom sit-front:groom loaf:groom sit"},
            {AnimationName::yawn, "stretch:yawn stretch sit:yawn loaf"},
            {AnimationName::sleep, "curled:sleep curled loaf:sleep loaf sit"},
            {AnimationName::sleepy, "loaf sphinx:blink curled"},
            {AnimationName::wake, "stretch sit sit-front sphinx"},
            {AnimationName::eat, "sit:eat sit-front:eat sit-water-bowl sit"},
            {AnimationName::petted, "belly-up loaf:content loaf sit"},
            {AnimationName::lookAtCursor, "sit:look sphinx:look sit-front stand-alert stand"},
            {AnimationName::thinking, "sphinx:look loaf sit"},
            {AnimationName::working, "stand loaf sphinx sit"},
            {AnimationName::attend, "attend sit:look sit"},
            {AnimationName::celebrate, "act:sit:happy sit:yes stand-alert:wave stand:wave stand-alert stand"},
            {AnimationName::confused, "sit:no sit:look sphinx:look stand-alert sit"},
            {AnimationName::pushLeft, "sit:push-left sit"},
            {AnimationName::pushRight, "sit:push-right sit"},
            {AnimationName::jumpTakeoff, "crouch stand-alert stand"},
            {AnimationName::jumpAir, "stretch stand-alert stand"},
        };
        Preferences built;
        for (const auto& [animation, entries] : table) {
            const QStringList words = QString::fromLatin1(entries).split(QLatin1Char(' '));
            built.emplace(rawValue(animation), std::vector<QString>(words.begin(), words.end()));
        }
        return built;
    }();
    return rows;
}

const ClipLibrary::Poses& ClipLibrary::gaitPoses()
{
    static const Poses poses{
        QStringLiteral("walk"), QStringLiteral("run"), QStringLiteral("side-walk"), QStringLiteral("trot")};
    return poses;
}

const ClipLibrary::Poses& ClipLibrary::lyingPoses()
{
    static const Poses poses{
        QStringLiteral("lie"), QStringLiteral("loaf"), QStringLiteral("sphinx"), QStringLiteral("curled")};
    return poses;
}

std::vector<QString> ClipLibrary::preferences(const QString& animation) const
{
    std::vector<QString> entries;
    if (m_manifest.animations) {
        if (const auto row = m_manifest.animations->find(animation); row != m_manifest.animations->end()) {
            entries = row->second;
        }
    }
    if (const auto row = defaultPreferences().find(animation); row != defaultPreferences().end()) {
        entries.insert(entries.end(), row->second.begin(), row->second.end());
    }
    return entries;
}

bool ClipLibrary::carries(const Clip& loop, const QString& keyword)
{
    return loop.variant.contains(keyword);
}

bool ClipLibrary::poseCarries(const QString& pose, const QString& keyword) const
{
    return std::any_of(m_clips.begin(), m_clips.end(),
        [&](const Clip& clip) { return clip.kind.isLoop() && clip.pose == pose && carries(clip, keyword); });
}

std::optional<ClipGoal> ClipLibrary::goal(
    const QString& animation, const std::optional<QString>& currentPose, bool includeActs) const
{
    std::vector<Goal> candidates;
    for (const QString& entry : preferences(animation)) {
        const QStringList parts = partsOf(entry);
        if (parts.isEmpty()) {
            continue;
        }
        if (parts[0] == kAct) {
            if (!includeActs || !isActEntry(parts)) {
                continue;
            }
            const auto poseActs = acts(parts[1]);
            const auto act = std::find_if(
                poseActs.begin(), poseActs.end(), [&](const Clip& clip) { return clip.variant == parts[2]; });
            if (act != poseActs.end()) {
                candidates.push_back({parts[1], std::nullopt, *act});
            }
            continue;
        }
        if (loops(parts[0]).empty()) {
            continue;
        }
        std::optional<QString> keyword;
        if (parts.size() > 1) {
            keyword = parts.mid(1).join(QLatin1Char(':'));
        }
        candidates.push_back({parts[0], keyword, std::nullopt});
    }

    if (candidates.empty()) {
        if (animation != rawValue(AnimationName::idle)) {
            if (auto idle = goal(rawValue(AnimationName::idle), std::nullopt, false)) {
                return idle;
            }
        }
        const auto firstLoop
            = std::find_if(m_clips.begin(), m_clips.end(), [](const Clip& clip) { return clip.kind.isLoop(); });
        if (firstLoop == m_clips.end() || !firstLoop->pose) {
            return std::nullopt;
        }
        return Goal{*firstLoop->pose, std::nullopt, std::nullopt};
    }

    const Goal& best = candidates.front();
    if (!currentPose || best.pose == *currentPose) {
        return best;
    }
    const auto firstWhere = [&](const auto& fits) -> std::optional<Goal> {
        const auto found = std::find_if(candidates.begin(), candidates.end(), fits);
        return found == candidates.end() ? std::nullopt : std::optional<Goal>(*found);
    };
    if (best.act) {
        if (auto act = firstWhere([&](const Goal& g) { return g.act && g.pose == *currentPose; })) {
            return act;
        }
    }
    if (auto stay = firstWhere([&](const Goal& g) { return g.pose == *currentPose && hasLoopOfItsOwn(g); })) {
        return stay;
    }
    return best;
}

bool ClipLibrary::hasLoopOfItsOwn(const Goal& goal) const
{
    return !goal.act && goal.keyword && poseCarries(goal.pose, *goal.keyword);
}

bool ClipLibrary::hasClipOfItsOwn(const QString& animation) const
{
    const auto shown = goal(animation, std::nullopt, true);
    return shown && (shown->act || hasLoopOfItsOwn(*shown));
}

std::optional<ClipGoal> ClipLibrary::petting(const QString& pose) const
{
    auto shown = goal(rawValue(AnimationName::petted), pose, true);
    if (!shown || shown->pose != pose || (!shown->act && !hasLoopOfItsOwn(*shown))) {
        return std::nullopt;
    }
    return shown;
}

std::vector<Clip> ClipLibrary::gestureActs(const QString& pose) const
{
    QStringList keywords;
    for (const QString& animation : {rawValue(AnimationName::yawn), rawValue(AnimationName::groom)}) {
        for (const QString& entry : preferences(animation)) {
            const QStringList parts = partsOf(entry);
            if (isActEntry(parts) && parts[1] == pose) {
                keywords.append(parts[2]);
            }
        }
    }
    std::vector<Clip> out;
    for (const Clip& act : acts(pose)) {
        if (keywords.contains(act.variant)) {
            out.push_back(act);
        }
    }
    return out;
}

} // namespace nemi

#include "core/clips/ClipLibrary.h"

#include <algorithm>

namespace nemi {

const ClipLibrary::Poses& ClipLibrary::walkPoses()
{
    static const Poses poses{QStringLiteral("walk"), QStringLiteral("side-walk")};
    return poses;
}

const ClipLibrary::Poses& ClipLibrary::runPoses()
{
    static const Poses poses{QStringLiteral("run"), QStringLiteral("trot")};
    return poses;
}

bool ClipLibrary::hasLoop(const Poses& poses, const ClipNames& excluding) const
{
    return std::any_of(m_clips.begin(), m_clips.end(), [&](const Clip& clip) {
        return clip.kind.isLoop() && clip.pose && poses.contains(*clip.pose) && !excluding.contains(clip.name);
    });
}

bool ClipLibrary::hasTurnClip(const ClipNames& excluding) const
{
    return std::any_of(m_clips.begin(), m_clips.end(), [&](const Clip& clip) {
        return !excluding.contains(clip.name)
            && stem(clip.name).split(QLatin1Char('-'), Qt::SkipEmptyParts).contains(QLatin1String("turn"));
    });
}

MotionCapabilities ClipLibrary::motionCapabilities(bool hopsAround, const ClipNames& failed) const
{
    MotionCapabilities capabilities;
    capabilities.canWalk = hasLoop(walkPoses(), failed);
    capabilities.canRun = hasLoop(runPoses(), failed);
    capabilities.canTurn = true;
    // Only the first clip of each role plays, so a failed first clip stops
    // jumping even when a later one of the same role decoded.
    capabilities.canJump = std::all_of(allCases<JumpRole>.begin(), allCases<JumpRole>.end(), [&](JumpRole role) {
        const auto first = jump(role);
        return first && !failed.contains(first->name);
    });
    capabilities.canHop = hopsAround && !capabilities.canWalk && !capabilities.canRun;
    const bool symmetric = m_manifest.symmetric.value_or(false);
    capabilities.hasSideView = !symmetric;
    capabilities.turnsInPlace = m_manifest.turnsInPlace.value_or(symmetric || hasTurnClip(failed));
    return capabilities;
}

PackTuning ClipLibrary::packTuning() const
{
    // Walk cycles are timed at the frame rate the packs are drawn at.
    constexpr double walkFps = 24;
    PackTuning tuning{m_manifest.walkSpeed, m_manifest.runSpeed, std::nullopt, std::nullopt};
    const std::optional<ClipGoal> walk = goal(QStringLiteral("walk"), std::nullopt, false);
    const std::optional<ClipGoal> idle = goal(QStringLiteral("idle"), std::nullopt, false);
    if (walk && idle && walk->pose != idle->pose) {
        tuning.stopCarry = stopCarry(walk->pose, idle->pose);
    }
    if (walk) {
        tuning.footfallWait = footfallWait(walk->pose, walkFps);
    }
    return tuning;
}

} // namespace nemi

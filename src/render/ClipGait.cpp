#include "render/ClipGait.h"

#include "cats/decoding/DecodedClip.h"
#include "core/clips/RestWindows.h"
#include "core/pet/PetConfig.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

bool runsFast(const std::optional<QString>& pose)
{
    return pose && (*pose == QStringLiteral("run") || *pose == QStringLiteral("trot"));
}

double finiteOr(double value, double otherwise)
{
    return std::isfinite(value) ? value : otherwise;
}

} // namespace

ClipGait::ClipGait(const ClipLibrary& library)
    : m_library(library)
{
}

void ClipGait::begin(const DecodedClip& clip, const ClipOverride* entry)
{
    if (!clip.clip.kind.isLoop() || !ClipLibrary::isGaitPose(clip.clip.pose)) {
        m_phase.reset();
        return;
    }
    m_phase = GaitPhase(static_cast<int>(clip.frames.size()), footfalls(clip, entry));
}

std::vector<int> ClipGait::footfalls(const DecodedClip& decoded, const ClipOverride* entry) const
{
    const auto n = static_cast<std::int64_t>(decoded.frames.size());
    const std::vector<std::int64_t> plants = m_library.footPlant(decoded.clip);
    const auto rest = entry ? RestWindows::fromManifest(entry->rest, n) : std::nullopt;
    std::vector<int> result;
    const auto add = [&result](std::int64_t f) { result.push_back(static_cast<int>(std::clamp<std::int64_t>(f, 0, 1'000'000'000))); };
    if (!rest) {
        if (plants.empty()) {
            return decoded.restFrames;
        }
        std::for_each(plants.begin(), plants.end(), add);
        return result;
    }
    for (const std::int64_t f : plants) {
        if (std::any_of(rest->ranges().begin(), rest->ranges().end(), [f](const FrameRange& r) { return r.contains(f); })) {
            add(f);
        }
    }
    if (result.empty()) {
        for (const FrameRange& r : rest->ranges()) {
            for (std::int64_t f = r.lower; f <= r.upper; ++f) {
                add(f);
            }
        }
    }
    return result;
}

bool ClipGait::atRest() const
{
    return m_phase && !m_phase->moving && !m_phase->target;
}

std::optional<int> ClipGait::advance(const DecodedClip& clip, double dt, double bodyDt,
                                     const std::optional<CatMotion>& motion, double loopSeconds)
{
    if (!m_phase) {
        return std::nullopt;
    }
    GaitPhase& gait = *m_phase;
    const double vx = motion ? motion->velocity.x : 0;
    const double speed = std::isfinite(vx) ? std::abs(vx) : 0;
    const double stride = shotSpeed(clip.clip.pose);
    gait.sense(speed);
    if (gait.moving) {
        const double cycle = loopSeconds * stride;
        const double distance = std::max(std::max(dt, bodyDt), 0.0) * (gait.lastSpeed + speed) * 0.5;
        const std::optional<double> timeToRest = motion ? motion->timeToRest : std::nullopt;
        if (speed > 0 && timeToRest && std::isfinite(*timeToRest)) {
            gait.brake(distance, speed, *timeToRest, cycle);
        } else {
            gait.walk(distance, speed, cycle, loopSeconds, dt);
        }
    } else {
        gait.finish(dt, loopSeconds);
    }
    gait.lastSpeed = speed;
    return gait.frameIndex();
}

double ClipGait::shotSpeed(const std::optional<QString>& pose) const
{
    static const PetConfig physics;
    const auto& manifest = m_library.manifest();
    const double speed = runsFast(pose) ? manifest.runSpeed.value_or(physics.runSpeed)
                                        : manifest.walkSpeed.value_or(physics.walkSpeed);
    return std::max(finiteOr(speed, 1), 1.0);
}

bool ClipGait::hasLoop(const QString& pose, const std::set<QString>& failed) const
{
    if (!m_loopKnown || m_loopKnown->pose != pose || m_loopKnown->failures != failed.size()) {
        const std::vector<Clip>& clips = m_library.clips();
        m_loopKnown = LoopKnown{pose, failed.size(),
            ClipLibrary::isGaitPose(pose) && std::any_of(clips.begin(), clips.end(), [&](const Clip& c) {
                return c.kind.isLoop() && c.pose == pose && !failed.contains(c.name);
            })};
    }
    return m_loopKnown->has;
}

} // namespace nemi

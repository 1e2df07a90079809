#include "render/ClipCatRenderer.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Seconds a transition is taken to last when nothing tells its exit.
constexpr double unknownTransition = 0.5;

bool isGaitAnimation(AnimationName animation)
{
    return animation == AnimationName::walk || animation == AnimationName::run
        || animation == AnimationName::chaseCursor;
}

bool runsFast(const std::optional<QString>& pose)
{
    return pose && (*pose == QStringLiteral("run") || *pose == QStringLiteral("trot"));
}

double finiteOr(double value, double otherwise)
{
    return std::isfinite(value) ? value : otherwise;
}

} // namespace

double ClipCatRenderer::shotSpeed(const std::optional<QString>& pose) const
{
    static const PetConfig physics;
    const auto& manifest = m_library.manifest();
    const double speed = runsFast(pose) ? manifest.runSpeed.value_or(physics.runSpeed)
                                        : manifest.walkSpeed.value_or(physics.walkSpeed);
    return std::max(finiteOr(speed, 1), 1.0);
}

double ClipCatRenderer::loopSeconds(const DecodedClip& clip) const
{
    return static_cast<double>(clip.frames.size()) / std::max(clip.fps, 1.0) / std::max(clipSpeed(clip.clip), 0.1);
}

std::vector<int> ClipCatRenderer::footfalls(const DecodedClip& decoded) const
{
    const auto n = static_cast<std::int64_t>(decoded.frames.size());
    const std::vector<std::int64_t> plants = m_library.footPlant(decoded.clip);
    const ClipOverride* entry = entryOf(decoded.clip);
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

std::optional<GaitPhase> ClipCatRenderer::gaitOf(const DecodedClip& clip) const
{
    if (!clip.clip.kind.isLoop() || !ClipLibrary::isGaitPose(clip.clip.pose)) {
        return std::nullopt;
    }
    return GaitPhase(static_cast<int>(clip.frames.size()), footfalls(clip));
}

bool ClipCatRenderer::gaitAtRest() const
{
    return m_gait && !m_gait->moving && !m_gait->target;
}

std::optional<int> ClipCatRenderer::advanceGait(const DecodedClip& clip, double dt, double bodyDt)
{
    if (!m_gait || !isGaitAnimation(m_animation)) {
        return std::nullopt;
    }
    GaitPhase& gait = *m_gait;
    const double seconds = loopSeconds(clip);
    const double vx = m_motion ? m_motion->velocity.x : 0;
    const double speed = std::isfinite(vx) ? std::abs(vx) : 0;
    const double stride = shotSpeed(clip.clip.pose);
    gait.sense(speed);
    if (gait.moving) {
        const double cycle = seconds * stride;
        const double distance = std::max(std::max(dt, bodyDt), 0.0) * (gait.lastSpeed + speed) * 0.5;
        const std::optional<double> timeToRest = m_motion ? m_motion->timeToRest : std::nullopt;
        if (speed > 0 && timeToRest && std::isfinite(*timeToRest)) {
            gait.brake(distance, speed, *timeToRest, cycle);
        } else {
            gait.walk(distance, speed, cycle, seconds, dt);
        }
    } else {
        gait.finish(dt, seconds);
    }
    gait.lastSpeed = speed;
    const int frame = gait.frameIndex();
    m_playhead = (frame + 0.5) / std::max(clip.fps, 1.0);
    return frame;
}

bool ClipCatRenderer::holdsGait() const
{
    if (!isGaitAnimation(m_animation)) {
        return false;
    }
    const ClipGoal* goal = m_planner.held ? &m_planner.held->goal : (m_goal ? &*m_goal : nullptr);
    if (!goal) {
        return false;
    }
    if (!m_gaitLoopKnown || m_gaitLoopKnown->pose != goal->pose || m_gaitLoopKnown->failures != m_failed.size()) {
        const std::vector<Clip>& clips = m_library.clips();
        m_gaitLoopKnown = GaitLoopKnown{goal->pose, m_failed.size(),
            ClipLibrary::isGaitPose(goal->pose) && std::any_of(clips.begin(), clips.end(), [&](const Clip& c) {
                return c.kind.isLoop() && c.pose == goal->pose && !m_failed.contains(c.name);
            })};
    }
    if (!m_gaitLoopKnown->has) {
        return false;
    }
    return !(m_playing && m_playing->clip.kind.isLoop() && m_playing->clip.pose == goal->pose);
}

double ClipCatRenderer::transitionSeconds(const Clip& step) const
{
    const double speed = std::max(clipSpeed(step), 0.1);
    if (const auto decoded = m_cache.find(step.name)) {
        const double frames = static_cast<double>(windows(*decoded).framesUntil(0, false));
        return frames / std::max(decoded->fps, 1.0) / speed;
    }
    constexpr double assumedFps = 24;
    return m_library.secondsToExit(step, assumedFps).value_or(unknownTransition / speed);
}

GaitReadiness ClipCatRenderer::gaitReadiness() const
{
    if (!holdsGait()) {
        return GaitReadiness::unrestricted();
    }
    double wait = 0;
    if ((m_playing && !m_planner.steps.empty()) || m_startWhenReady
        || (m_playing && m_playing->clip.kind.isTransition())) {
        wait += secondsToRestWindow().value_or(0);
    }
    const auto leading = [this, &wait](const std::vector<Clip>& steps) {
        for (const Clip& step : steps) {
            if (!step.kind.isTransition()) {
                break;
            }
            wait += transitionSeconds(step);
        }
    };
    leading(m_planner.steps);
    if (m_planner.held) {
        std::optional<QString> from;
        if (!m_planner.steps.empty()) {
            const Clip& last = m_planner.steps.back();
            if (!last.kind.isJump()) {
                from = last.pose;
            } else if (last.kind.role == JumpRole::land) {
                from = m_restPose;
            }
        }
        if (!from) {
            from = poseForActs();
        }
        // The route is only looked at: no decode is started for it.
        if (const auto path = moves(*from, m_planner.held->goal.pose, false)) {
            leading(*path);
        }
    }
    double allowed = 0;
    std::optional<QString> in;
    if (m_playing && m_playing->clip.kind.isLoop() && ClipLibrary::isGaitPose(m_playing->clip.pose)) {
        in = m_playing->clip.pose;
    } else if (m_playing && m_playing->clip.kind.isTransition() && ClipLibrary::isGaitPose(m_playing->clip.kind.from)
               && ClipLibrary::isGaitPose(m_playing->clip.kind.to)) {
        in = m_playing->clip.kind.from;
    }
    if (in) {
        allowed = 2 * shotSpeed(in);
    }
    return {false, wait, allowed, 0};
}

double ClipCatRenderer::carriedSpeed() const
{
    if (!m_playing || m_handOffHold) {
        return 0;
    }
    const auto& carry = playingFacts().carry();
    if (!carry) {
        return 0;
    }
    const double fps = m_playing->fps;
    const double t = fps >= 1 ? m_frameIndex / fps : m_frameIndex;
    return t < carry->seconds ? std::max(clipSpeed(m_playing->clip), 0.1) * carry->speed : 0;
}

std::optional<double> ClipCatRenderer::secondsToRestWindow() const
{
    if (!m_playing) {
        return std::nullopt;
    }
    const DecodedClip& clip = *m_playing;
    if (clip.clip.kind.isJump()) {
        return 0;
    }
    const double rate = std::max(std::max(clipSpeed(clip.clip), 0.1) * m_landRate, 0.1);
    const auto frames = static_cast<double>(m_exitWindows.framesUntil(m_frameIndex, clip.clip.kind.isLoop()));
    const double seconds = frames / std::max(clip.fps, 1.0) / rate;
    if (!clip.clip.kind.isLoop() || ClipLibrary::isGaitPose(clip.clip.pose) || reducesMotion()) {
        return seconds;
    }
    const bool planned = !m_planner.steps.empty();
    const bool urgent = planned && m_planner.requestClass && *m_planner.requestClass != RequestClass::calm;
    if (planned && !urgent) {
        return seconds;
    }
    const double waited = urgent && m_planner.waitingSince ? std::max(m_clockTime - *m_planner.waitingSince, 0.0) : 0;
    return m_handOffPolicy.secondsToPlay(seconds, waited);
}

} // namespace nemi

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

} // namespace

double ClipCatRenderer::loopSeconds(const DecodedClip& clip) const
{
    return static_cast<double>(clip.frames.size()) / std::max(clip.fps, 1.0) / std::max(m_playback.speedOf(clip.clip), 0.1);
}

std::optional<int> ClipCatRenderer::advanceGait(const DecodedClip& clip, double dt, double bodyDt)
{
    if (!m_gait.phase() || !isGaitAnimation(m_plan.animation())) {
        return std::nullopt;
    }
    const std::optional<int> frame = m_gait.advance(clip, dt, bodyDt, m_motion, loopSeconds(clip));
    m_playback.alignPlayhead(*frame);
    return frame;
}

bool ClipCatRenderer::holdsGait() const
{
    if (!isGaitAnimation(m_plan.animation())) {
        return false;
    }
    const auto& held = m_plan.planner().held;
    const ClipGoal* goal = held ? &held->goal : (m_plan.goal() ? &*m_plan.goal() : nullptr);
    if (!goal) {
        return false;
    }
    if (!m_gait.hasLoop(goal->pose, m_supply.failed())) {
        return false;
    }
    return !(m_playback.playing() && m_playback.playing()->clip.kind.isLoop() && m_playback.playing()->clip.pose == goal->pose);
}

double ClipCatRenderer::transitionSeconds(const Clip& step) const
{
    const double speed = std::max(m_playback.speedOf(step), 0.1);
    if (const auto decoded = m_supply.cache().find(step.name)) {
        const double frames = static_cast<double>(m_playback.windows(*decoded).framesUntil(0, false));
        return frames / std::max(decoded->fps, 1.0) / speed;
    }
    constexpr double assumedFps = 24;
    Clip measured = step;
    if (!measured.length && lengthOf) {
        measured.length = lengthOf(step.url);
    }
    return m_library.secondsToExit(measured, assumedFps).value_or(unknownTransition / speed);
}

GaitReadiness ClipCatRenderer::gaitReadiness() const
{
    if (!holdsGait()) {
        return GaitReadiness::unrestricted();
    }
    double wait = 0;
    if ((m_playback.playing() && !m_plan.steps().empty()) || m_plan.startsWhenReady()
        || (m_playback.playing() && m_playback.playing()->clip.kind.isTransition())) {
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
    leading(m_plan.steps());
    if (const auto& held = m_plan.planner().held) {
        std::optional<QString> from;
        if (!m_plan.steps().empty()) {
            const Clip& last = m_plan.steps().back();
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
        if (const auto path = routeMoves(*from, held->goal.pose, false)) {
            leading(*path);
        }
    }
    double allowed = 0;
    std::optional<QString> in;
    if (m_playback.playing() && m_playback.playing()->clip.kind.isLoop() && ClipLibrary::isGaitPose(m_playback.playing()->clip.pose)) {
        in = m_playback.playing()->clip.pose;
    } else if (m_playback.playing() && m_playback.playing()->clip.kind.isTransition() && ClipLibrary::isGaitPose(m_playback.playing()->clip.kind.from)
               && ClipLibrary::isGaitPose(m_playback.playing()->clip.kind.to)) {
        in = m_playback.playing()->clip.kind.from;
    }
    if (in) {
        allowed = 2 * m_gait.shotSpeed(in);
    }
    return {false, wait, allowed, 0};
}

double ClipCatRenderer::carriedSpeed() const
{
    if (!m_playback.playing() || m_playback.handOffHold()) {
        return 0;
    }
    const auto& carry = m_playback.facts().carry();
    if (!carry) {
        return 0;
    }
    const double fps = m_playback.playing()->fps;
    const double t = fps >= 1 ? m_playback.frameIndex() / fps : m_playback.frameIndex();
    return t < carry->seconds ? std::max(m_playback.speedOf(m_playback.playing()->clip), 0.1) * carry->speed : 0;
}

std::optional<double> ClipCatRenderer::secondsToRestWindow() const
{
    if (!m_playback.playing()) {
        return std::nullopt;
    }
    const DecodedClip& clip = *m_playback.playing();
    if (clip.clip.kind.isJump()) {
        return 0;
    }
    const double rate = std::max(std::max(m_playback.speedOf(clip.clip), 0.1) * m_playback.landRate(), 0.1);
    const auto frames = static_cast<double>(m_playback.exitWindows().framesUntil(m_playback.frameIndex(), clip.clip.kind.isLoop()));
    const double seconds = frames / std::max(clip.fps, 1.0) / rate;
    if (!clip.clip.kind.isLoop() || ClipLibrary::isGaitPose(clip.clip.pose) || reducesMotion()) {
        return seconds;
    }
    return m_plan.secondsToPlay(seconds, m_clockTime);
}

} // namespace nemi

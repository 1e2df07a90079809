#include "render/ClipCatRenderer.h"

#include "core/pet/PetConfig.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double seamFade = 0.12;

} // namespace

bool ClipCatRenderer::hurries(const Clip& clip) const
{
    return m_plan.urgent() && clip.kind.isLoop() && !ClipLibrary::isGaitPose(clip.pose) && !reducesMotion();
}

bool ClipCatRenderer::isHurrying() const
{
    return m_playback.playing() && hurries(m_playback.playing()->clip);
}

double ClipCatRenderer::playbackRate(const DecodedClip& decoded) const
{
    const Clip& clip = decoded.clip;
    double rate = std::max(m_playback.speedOf(clip), 0.1) * m_playback.landRate();
    if (hurries(clip)) {
        rate *= m_plan.hurryRate(m_clockTime);
    }
    return rate;
}

double ClipCatRenderer::landPlaybackRate(const DecodedClip& clip) const
{
    if (!(clip.clip.kind.isJump() && clip.clip.kind.role == JumpRole::land)) {
        return 1;
    }
    static const PetConfig physics;
    double hold = 0;
    if (m_motion && m_motion->landingHold) {
        hold = *m_motion->landingHold;
    } else {
        const double impact = m_motion ? m_motion->landingImpact : 0;
        hold = physics.landHold
            + physics.landHoldExtra
                * std::clamp((impact - physics.landHoldFrom) / std::max(physics.landHoldRange, 1e-9), 0.0, 1.0);
    }
    if (!std::isfinite(hold)) {
        return 1;
    }
    const double seconds = static_cast<double>(clip.frames.size()) / std::max(clip.fps, 1.0);
    return std::clamp(seconds / std::max(hold, 0.05), 0.6, 3.0);
}

void ClipCatRenderer::advance(double step)
{
    if (!m_supply.shows()) {
        return;
    }
    const double bodyDt = std::isfinite(step) ? std::min(std::max(step, 0.0), 0.25) : 0;
    const double dt = std::min(bodyDt, 0.1);
    m_clockTime += dt;
    m_drawnDt = dt;
    stepBody(dt);
    m_crossfade.step(dt);
    if (m_supply.countDownStrikePins(dt)) {
        evictIfNeeded();
    }
    m_supply.takeBackAfterGivingUp();
    if (m_playback.handOffHold() && !m_plan.planned()) {
        m_playback.releaseHold();
    }
    if ((m_plan.startsWhenReady() || !m_playback.playing()) && m_plan.planned()) {
        if (auto decoded = m_supply.cache().find(m_plan.steps().front().name)) {
            m_plan.popFirst();
            start(decoded, m_plan.startFade());
            servePendingRequest();
        }
    }
    if (!m_playback.playing()) {
        draw();
        return;
    }
    // An act's hook may start another clip while this one is stepped.
    const std::shared_ptr<const DecodedClip> playing = m_playback.playing();
    const DecodedClip& clip = *playing;
    if (clip.clip.kind.isJump() && clip.clip.kind.role == JumpRole::gather) {
        m_playback.showGather(m_motion ? m_motion->jumpProgress : std::nullopt);
        draw();
        return;
    }
    if (clip.clip.kind.isJump() && clip.clip.kind.role == JumpRole::air) {
        m_playback.stepAir(dt, m_motion);
        draw();
        return;
    }
    const int previous = m_playback.frameIndex();
    if (const auto stretch = m_acts.stretchHold(dt)) {
        m_playback.show(stretch->frame);
        if (stretch->ended) {
            m_acts.endHold();
        }
        draw();
        return;
    }
    if (const auto hold = m_playback.handOffHold()) {
        m_playback.show(*hold);
        handOverIfDue(*hold, *hold);
        draw();
        return;
    }
    if (const auto stepped = advanceGait(clip, dt, bodyDt)) {
        m_playback.show(*stepped);
        handOverIfDue(previous, *stepped);
        draw();
        return;
    }
    const int frame = m_playback.advancePlayhead(dt * playbackRate(clip));
    if (frame >= static_cast<int>(clip.frames.size())) {
        clipFinished();
        draw();
        return;
    }
    const ActRunner::Shown shown = m_acts.tick(clip, frame, std::max(m_playback.speedOf(clip.clip), 0.1));
    if (shown.held) {
        m_playback.alignPlayhead(shown.frame);
    }
    if (m_playback.playing() == playing) {
        m_playback.show(shown.frame);
        handOverIfDue(previous, shown.frame);
    }
    draw();
}

void ClipCatRenderer::handOverIfDue(int previous, int current)
{
    if (!m_plan.planned() || m_crossfade.running()) {
        return;
    }
    const Clip next = m_plan.steps().front();
    if (m_playback.handOffHold()) {
        attemptHandOff(next, current);
        return;
    }
    if (!m_playback.handOffDue(previous, current, m_gait.atRest())) {
        return;
    }
    attemptHandOff(next, m_playback.exitFrame(previous, current).value_or(current));
}

void ClipCatRenderer::attemptHandOff(Clip next, int frame)
{
    if (!m_supply.cache().contains(next.name)) {
        m_supply.prefetch(next);
    } else if (mirrorReadyFor(next)) {
        handOff(next);
        return;
    }
    m_playback.holdAt(frame);
}

void ClipCatRenderer::handOff(Clip next)
{
    if (m_playback.playing()->clip.kind.isAct()) {
        const std::optional<Clip> first = m_plan.planned() ? std::optional<Clip>(m_plan.steps().front()) : std::nullopt;
        m_acts.end(ActOutcome::finished);
        const std::optional<Clip> now = m_plan.planned() ? std::optional<Clip>(m_plan.steps().front()) : std::nullopt;
        if (first != now || !m_playback.playing()) {
            return;
        }
    }
    m_plan.popFirst();
    std::optional<QString> incomingStart;
    if (next.kind.isTransition()) {
        incomingStart = next.kind.from;
    } else if (!next.kind.isJump()) {
        incomingStart = next.pose;
    }
    const double fade = incomingStart == playingPose() ? m_numbers.handOffFade : seamFade;
    start(m_supply.cache().find(next.name), fade);
    servePendingRequest();
}

void ClipCatRenderer::servePendingRequest()
{
    const auto held = m_plan.takeHeld();
    if (!held) {
        return;
    }
    m_plan.setGoal(held->goal);
    const auto& playing = m_playback.playing();
    const QString from = playing && !playing->clip.kind.isJump() && playing->clip.pose ? *playing->clip.pose : m_restPose;
    m_plan.follow(route(from, held->goal), *held, m_clockTime);
    m_acts.reconcile(m_plan.steps());
}

void ClipCatRenderer::clipFinished()
{
    // Held rather than copied: a resting loop ends about once a second.
    const std::shared_ptr<const DecodedClip> playing = m_playback.playing();
    const Clip& clip = playing->clip;
    const int last = static_cast<int>(playing->frames.size()) - 1;
    if (clip.kind.isAct()) {
        m_acts.end(ActOutcome::finished);
        if (!m_playback.playing() || m_playback.playing()->clip.name != clip.name) {
            return;
        }
    }
    if (m_plan.planned()) {
        m_playback.show(last);
        attemptHandOffAtEnd(m_plan.steps().front());
        return;
    }
    const AnimationName animation = m_plan.animation();
    if (clip.kind.isJump()) {
        m_plan.setGoal(wanted(animation, std::nullopt, false).value_or(ClipGoal{m_restPose, std::nullopt, std::nullopt}));
        replan(m_restPose, false, 0);
    } else if (clip.kind.isLoop()) {
        loopEnded();
        return;
    } else if (clip.kind.isTransition()) {
        replan(clip.pose.value_or(m_restPose), false, 0);
    } else {
        const QString pose = clip.pose.value_or(m_restPose);
        if (m_plan.staysInPose() && !m_library.loops(pose).empty()) {
            m_plan.setGoal(ClipGoal{pose, std::nullopt, std::nullopt});
        } else if (animation == AnimationName::idle && m_rotation.restingIn() != m_restPose) {
            m_plan.setGoal(ClipGoal{m_rotation.restingIn(), std::nullopt, std::nullopt});
        } else if (auto goal = m_library.goal(rawValue(animation), pose, false)) {
            m_plan.setGoal(goal);
        } else {
            m_plan.setGoal(ClipGoal{pose, std::nullopt, std::nullopt});
        }
        replan(pose, false, 0);
    }
    if (m_plan.planned()) {
        m_playback.show(last);
        attemptHandOffAtEnd(m_plan.steps().front());
    } else {
        m_playback.restart();
    }
}

void ClipCatRenderer::attemptHandOffAtEnd(Clip next)
{
    if (!m_supply.cache().contains(next.name)) {
        m_supply.prefetch(next);
        return;
    }
    if (mirrorReadyFor(next)) {
        handOff(next);
    }
}

} // namespace nemi

#include "render/ClipCatRenderer.h"

#include "render/CatView.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double seamFade = 0.12;

int roundedFrame(double value)
{
    // Halves away from zero; far values are only ever out of the clip.
    if (!std::isfinite(value)) {
        return -1;
    }
    return static_cast<int>(std::clamp(std::round(value), -1.0e9, 1.0e9));
}

int frameCount(const DecodedClip& clip)
{
    return static_cast<int>(clip.frames.size());
}

} // namespace

double ClipCatRenderer::clipSpeed(const Clip& clip) const
{
    return isPlaying(clip) ? playingFacts().speed() : m_numbers.speedOf(clip);
}

bool ClipCatRenderer::hurries(const Clip& clip) const
{
    const bool urgentPlan = !m_planner.steps.empty() && m_planner.requestClass
        && *m_planner.requestClass != RequestClass::calm;
    return urgentPlan && clip.kind.isLoop() && !ClipLibrary::isGaitPose(clip.pose) && !reducesMotion();
}

bool ClipCatRenderer::isHurrying() const
{
    return m_playing && hurries(m_playing->clip);
}

double ClipCatRenderer::playbackRate(const DecodedClip& decoded) const
{
    const Clip& clip = decoded.clip;
    double rate = std::max(clipSpeed(clip), 0.1) * m_landRate;
    if (hurries(clip)) {
        const double waited = m_planner.waitingSince ? std::max(m_clockTime - *m_planner.waitingSince, 0.0) : 0;
        rate *= m_handOffPolicy.finishRate(waited);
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
    const double seconds = frameCount(clip) / std::max(clip.fps, 1.0);
    return std::clamp(seconds / std::max(hold, 0.05), 0.6, 3.0);
}

RestWindows ClipCatRenderer::windows(const DecodedClip& decoded) const
{
    const Clip& clip = decoded.clip;
    const std::int64_t n = frameCount(decoded);
    if (clip.kind.isJump()) {
        return RestWindows({}, n);
    }
    const ClipOverride* entry = entryOf(clip);
    std::optional<RestWindows> declared = entry ? RestWindows::fromManifest(entry->rest, n) : std::nullopt;
    RestWindows result = declared
        ? *declared
        : RestWindows::fromFrames(std::vector<std::int64_t>(decoded.restFrames.begin(), decoded.restFrames.end()), n);
    if (clip.kind.isTransition() || clip.kind.isAct()) {
        result = result.withoutLead();
    }
    return result;
}

void ClipCatRenderer::advance(double step)
{
    if (m_loadState == LoadState::loading || m_loadState == LoadState::failed) {
        return;
    }
    const double bodyDt = std::isfinite(step) ? std::min(std::max(step, 0.0), 0.25) : 0;
    const double dt = std::min(bodyDt, 0.1);
    m_clockTime += dt;
    m_drawnDt = dt;
    stepBody(dt);
    if (m_fadeRemaining > 0) {
        m_fadeRemaining = std::max(m_fadeRemaining - dt, 0.0);
    }
    countDownStrikePins(dt);
    if (m_handOffHold && m_planner.steps.empty()) {
        m_handOffHold.reset();
    }
    if (m_startWhenReady || !m_playing) {
        if (!m_planner.steps.empty()) {
            if (auto decoded = m_cache.find(m_planner.steps.front().name)) {
                m_planner.popFirst();
                start(decoded, m_fadeDuration);
                servePendingRequest();
            }
        }
    }
    if (!m_playing) {
        draw();
        return;
    }
    // An act's hook may start another clip while this one is stepped.
    const std::shared_ptr<const DecodedClip> playing = m_playing;
    const DecodedClip& clip = *playing;
    const int n = frameCount(clip);
    if (clip.clip.kind.isJump() && clip.clip.kind.role == JumpRole::gather) {
        const double p = m_motion && m_motion->jumpProgress ? *m_motion->jumpProgress : 1;
        m_frameIndex = roundedFrame(p * (n - 1));
        draw();
        return;
    }
    if (clip.clip.kind.isJump() && clip.clip.kind.role == JumpRole::air) {
        if (m_motion && m_motion->plannedJumpProgress) {
            m_airPhase = std::clamp(*m_motion->plannedJumpProgress, 0.0, 1.0);
        } else {
            const double vy = m_motion ? m_motion->velocity.y : 0;
            const double target = 0.5 - std::clamp(vy / 900, -1.0, 1.0) * 0.5;
            if (m_playhead == 0) {
                m_airPhase = target;
            } else {
                m_airPhase += std::min(dt * 14, 1.0) * (target - m_airPhase);
            }
        }
        m_playhead += dt;
        m_frameIndex = roundedFrame(m_airPhase * (n - 1));
        draw();
        return;
    }
    const int previous = m_frameIndex;
    if (stretchContactHold(dt)) {
        draw();
        return;
    }
    if (m_handOffHold) {
        m_frameIndex = *m_handOffHold;
        handOverIfDue(*m_handOffHold, *m_handOffHold);
        draw();
        return;
    }
    if (const auto stepped = advanceGait(clip, dt, bodyDt)) {
        m_frameIndex = *stepped;
        handOverIfDue(previous, *stepped);
        draw();
        return;
    }
    m_playhead += dt * playbackRate(clip);
    const double position = m_playhead * clip.fps;
    const int frame = std::isfinite(position) ? static_cast<int>(std::clamp(position, 0.0, 1.0e9)) : n;
    if (frame >= n) {
        clipFinished();
        draw();
        return;
    }
    const int shown = tickAct(clip, frame);
    if (m_playing == playing) {
        m_frameIndex = shown;
        handOverIfDue(previous, m_frameIndex);
    }
    draw();
}

void ClipCatRenderer::handOverIfDue(int previous, int current)
{
    if (m_planner.steps.empty() || m_fadeRemaining > 0) {
        return;
    }
    const Clip next = m_planner.steps.front();
    if (m_handOffHold) {
        attemptHandOff(next, current);
        return;
    }
    const auto inWindow = [this](int frame) {
        return std::any_of(m_exitWindows.ranges().begin(), m_exitWindows.ranges().end(),
                           [frame](const FrameRange& r) { return r.contains(frame); });
    };
    const bool due = (gaitAtRest() && inWindow(current)) || inWindow(previous)
        || m_exitWindows.narrowed(3).reached(previous, current);
    if (!due) {
        return;
    }
    attemptHandOff(next, exitFrame(previous, current).value_or(current));
}

std::optional<int> ClipCatRenderer::exitFrame(int previous, int current) const
{
    const auto& ranges = m_exitWindows.ranges();
    if (ranges.empty()) {
        return std::nullopt;
    }
    for (const int frame : {previous, current}) {
        for (const FrameRange& r : ranges) {
            if (r.contains(frame)) {
                return frame;
            }
        }
    }
    for (const FrameRange& r : ranges) {
        const bool entered = current >= previous ? previous < r.lower && r.lower <= current
                                                 : r.lower > previous || r.lower <= current;
        if (entered) {
            return static_cast<int>(r.lower);
        }
    }
    return std::nullopt;
}

void ClipCatRenderer::attemptHandOff(Clip next, int frame)
{
    if (!m_cache.contains(next.name)) {
        prefetch(next);
    } else if (mirrorReadyFor(next)) {
        handOff(next);
        return;
    }
    m_handOffHold = frame;
    m_frameIndex = frame;
    m_playhead = (frame + 0.5) / std::max(m_playing->fps, 1.0);
}

void ClipCatRenderer::handOff(Clip next)
{
    if (m_playing->clip.kind.isAct()) {
        const std::optional<Clip> first
            = m_planner.steps.empty() ? std::nullopt : std::optional<Clip>(m_planner.steps.front());
        endAct(ActOutcome::finished);
        const std::optional<Clip> now
            = m_planner.steps.empty() ? std::nullopt : std::optional<Clip>(m_planner.steps.front());
        if (first != now || !m_playing) {
            return;
        }
    }
    m_planner.popFirst();
    const Clip& outgoing = m_playing->clip;
    std::optional<QString> incomingStart;
    if (next.kind.isTransition()) {
        incomingStart = next.kind.from;
    } else if (!next.kind.isJump()) {
        incomingStart = next.pose;
    }
    std::optional<QString> outgoingEnd;
    if (outgoing.kind.isJump()) {
        if (outgoing.kind.role == JumpRole::land) {
            outgoingEnd = m_restPose;
        }
    } else {
        outgoingEnd = outgoing.pose;
    }
    const double fade = incomingStart == outgoingEnd ? m_numbers.handOffFade : seamFade;
    start(m_cache.find(next.name), fade);
    servePendingRequest();
}

void ClipCatRenderer::servePendingRequest()
{
    if (!m_planner.steps.empty() || !m_planner.held) {
        return;
    }
    const auto held = *m_planner.held;
    m_planner.held.reset();
    m_goal = held.goal;
    const QString from = m_playing && !m_playing->clip.kind.isJump() && m_playing->clip.pose
        ? *m_playing->clip.pose
        : m_restPose;
    std::vector<Clip> steps = route(from, held.goal);
    if (!steps.empty()) {
        m_planner.steps = std::move(steps);
        m_planner.waitingSince = m_clockTime;
        m_planner.goal = held.goal;
        m_planner.requestClass = held.requestClass;
    }
    reconcileAct();
}

void ClipCatRenderer::clipFinished()
{
    // Held rather than copied: a resting loop ends about once a second.
    const std::shared_ptr<const DecodedClip> playing = m_playing;
    const Clip& clip = playing->clip;
    const int last = frameCount(*playing) - 1;
    if (clip.kind.isAct()) {
        endAct(ActOutcome::finished);
        if (!m_playing || m_playing->clip.name != clip.name) {
            return;
        }
    }
    if (!m_planner.steps.empty()) {
        m_frameIndex = last;
        attemptHandOffAtEnd(m_planner.steps.front());
        return;
    }
    if (clip.kind.isJump()) {
        m_goal = wanted(m_animation, std::nullopt, false).value_or(ClipGoal{m_restPose, std::nullopt, std::nullopt});
        replan(m_restPose, false, 0);
    } else if (clip.kind.isLoop()) {
        loopEnded();
        return;
    } else if (clip.kind.isTransition()) {
        replan(clip.pose.value_or(m_restPose), false, 0);
    } else {
        const QString pose = clip.pose.value_or(m_restPose);
        if (m_staysInPose && !m_library.loops(pose).empty()) {
            m_goal = ClipGoal{pose, std::nullopt, std::nullopt};
        } else if (m_animation == AnimationName::idle && m_restingIn != m_restPose) {
            m_goal = ClipGoal{m_restingIn, std::nullopt, std::nullopt};
        } else if (auto goal = m_library.goal(rawValue(m_animation), pose, false)) {
            m_goal = goal;
        } else {
            m_goal = ClipGoal{pose, std::nullopt, std::nullopt};
        }
        replan(pose, false, 0);
    }
    if (m_planner.steps.empty()) {
        m_playhead = 0;
        m_frameIndex = 0;
    } else {
        m_frameIndex = last;
        attemptHandOffAtEnd(m_planner.steps.front());
    }
}

void ClipCatRenderer::attemptHandOffAtEnd(Clip next)
{
    if (!m_cache.contains(next.name)) {
        prefetch(next);
        return;
    }
    if (mirrorReadyFor(next)) {
        handOff(next);
    }
}

void ClipCatRenderer::layOut(CatLayer& layer, const QRectF& src, bool mirrored) const
{
    const QSizeF size = viewSize();
    const double x = mirrored ? size.width() - src.right() : src.left();
    layer.transform = QTransform();
    layer.setFrame(QRectF(x, size.height() - src.bottom(), src.width(), src.height()));
    layer.transform = mirrored ? QTransform::fromScale(-1, 1) : QTransform();
}

void ClipCatRenderer::draw()
{
    followFootprint(m_drawnDt);
    CatLayer& front = m_stack.front;
    if (m_playing && m_frameIndex >= 0 && m_frameIndex < frameCount(*m_playing)) {
        const QRectF src = sourceRect();
        m_lastFrontSource = src;
        if (!m_laidOutFront || m_laidOutFront->first != src || m_laidOutFront->second != m_shownMirrored) {
            layOut(front, src, m_shownMirrored);
            m_laidOutFront = std::pair{src, m_shownMirrored};
        }
        const auto i = static_cast<std::size_t>(m_frameIndex);
        const QImage& image = m_playing->frames[i];
        if (front.contents.cacheKey() != image.cacheKey() || front.contents.isNull() != image.isNull()) {
            front.contents = image;
            front.shape = i < m_playing->shapes.size() ? m_playing->shapes[i] : QRegion();
        }
    } else {
        front.transform = m_shownMirrored ? QTransform::fromScale(-1, 1) : QTransform();
        m_laidOutFront.reset();
    }
    CatLayer& fade = m_stack.fade;
    if (m_fadeRemaining <= 0 || !m_fadeSource) {
        // Cleared once when the fade ends, not again in every frame after.
        if (m_fadeSource || !fade.contents.isNull() || !fade.shape.isEmpty() || fade.opacity != 0) {
            fade.opacity = 0;
            fade.contents = QImage();
            fade.shape = QRegion();
            m_fadeSource.reset();
        }
    } else {
        layOut(fade, *m_fadeSource, m_fadeMirrored);
        const auto t = static_cast<float>(m_fadeRemaining / std::max(m_fadeDuration, 0.001));
        fade.opacity = t * t * (3 - 2 * t);
    }
    layoutBody();
    syncTwins();
    if (onLookChanged) {
        tellLookChanged();
    }
    view().refresh();
}

void ClipCatRenderer::tellLookChanged()
{
    m_stack.look(m_nextLook);
    if (CatLayer::looksAlike(m_nextLook, m_toldLook, 0, m_nextLook.size())) {
        return;
    }
    std::swap(m_nextLook, m_toldLook);
    onLookChanged({m_playing ? m_playing->clip.name : QString(), m_frameIndex, m_shownMirrored});
}

} // namespace nemi

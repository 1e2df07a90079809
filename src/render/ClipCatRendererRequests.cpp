#include "render/ClipCatRenderer.h"

#include "render/RenderLog.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>

namespace nemi {

namespace {

using A = AnimationName;

constexpr double physicalCutFade = 0.12;

bool isPhysical(AnimationName a)
{
    return a == A::jumpTakeoff || a == A::jumpAir || a == A::jumpLand || a == A::dragged || a == A::thrown
        || a == A::falling || a == A::land;
}

// What the engine's physics may show on its own, holding whatever pose the cat is in.
bool isPhysicsOnly(AnimationName a)
{
    return a == A::dragged || a == A::falling || a == A::thrown || a == A::jumpLand || a == A::land;
}

// The jump clip that shows an animation, and how quickly it is cut to.
struct JumpCut {
    JumpRole role;
    double fade;
};

std::optional<JumpCut> jumpCut(AnimationName animation, AnimationName previous)
{
    switch (animation) {
    case A::jumpTakeoff:
        return JumpCut{JumpRole::gather, 0.12};
    case A::jumpAir:
    case A::thrown:
    case A::falling:
        // Straight out of the gather's launch pose the air clip picks up where it left off.
        return JumpCut{JumpRole::air, previous == A::jumpTakeoff ? 0.05 : 0.12};
    case A::jumpLand:
    case A::land:
        return JumpCut{JumpRole::land, 0.06};
    default:
        return std::nullopt;
    }
}

} // namespace

void ClipCatRenderer::show(AnimationName animation, Facing facing, QPointF feetInView,
                           const std::optional<CatMotion>& motion, RequestClass requestClass)
{
    m_motion = motion;
    m_facing = facing;
    m_placement.setFeet(feetInView);
    if (!m_hasShown) {
        m_hasShown = true;
        const Clip& clip = m_playback.playing() ? m_playback.playing()->clip : m_supply.restClip();
        m_placement.showMirrored(wantedMirror(clip).value_or(side(clip, facing)));
    }
    m_plan.setRequestClass(requestClass);
    if (animation == m_plan.animation()) {
        place();
        return;
    }
    const AnimationName previous = m_plan.animation();
    m_plan.setAnimation(animation);
    if (m_supply.loadState() != LoadState::loading) {
        m_body.noteAgentState(previous, animation);
        retarget(previous);
    }
    if (renderLog().isDebugEnabled()) {
        QStringList queue;
        for (const Clip& step : m_plan.steps()) {
            queue << step.name;
        }
        qCDebug(renderLog).noquote() << QStringLiteral("clip: %1 -> %2 playing %3 queue %4")
                                            .arg(rawValue(previous), rawValue(animation),
                                                m_playback.playing() ? m_playback.playing()->clip.name
                                                                     : QStringLiteral("-"),
                                                queue.join(QLatin1Char(',')));
    }
    place();
}

void ClipCatRenderer::retarget(AnimationName previous)
{
    if (m_plan.requestClass() == RequestClass::interrupt || isPhysical(m_plan.animation())) {
        retargetPhysical(previous);
        return;
    }
    if (auto goal = wanted(m_plan.animation(), settledPose(), true)) {
        request(*goal, m_plan.requestClass());
    }
}

void ClipCatRenderer::retargetPhysical(AnimationName previous)
{
    if (const auto cut = jumpCut(m_plan.animation(), previous)) {
        const auto clip = m_library.jump(cut->role);
        if (clip && !m_supply.failed().contains(clip->name)) {
            // A phase that goes on (thrown, then falling) never restarts its clip.
            const bool playsRole = m_playback.playing() && m_playback.playing()->clip.kind.isJump() && m_playback.playing()->clip.kind.role == cut->role;
            if (!playsRole) {
                cutTo(*clip, cut->fade);
            }
            return;
        }
    }
    if (holdsPose()) {
        holdPose();
        return;
    }
    const auto goal = wanted(m_plan.animation(), std::nullopt, false);
    if (!goal) {
        return;
    }
    m_plan.setGoal(goal);
    if (m_playback.playing() && satisfies(*goal, m_playback.playing()->clip)) {
        settleOnPlaying();
        return;
    }
    cutTo(m_supply.goalLoop(goal->pose, goal->keyword).value_or(m_supply.restClip()), physicalCutFade);
}

bool ClipCatRenderer::holdsPose() const
{
    if (!isPhysicsOnly(m_plan.animation())) {
        return false;
    }
    const auto& rows = m_library.manifest().animations;
    return !rows || !rows->contains(rawValue(m_plan.animation()));
}

void ClipCatRenderer::holdPose()
{
    QString pose = m_restPose;
    if (m_playback.playing() && !m_playback.playing()->clip.kind.isJump() && m_playback.playing()->clip.pose) {
        pose = *m_playback.playing()->clip.pose;
    }
    if (ClipLibrary::gaitPoses().contains(pose)) {
        pose = m_library.standingPose(pose).value_or(m_restPose);
    }
    m_plan.setGoal(ClipGoal{pose, std::nullopt, std::nullopt});
    if (m_playback.playing() && m_playback.playing()->clip.kind.isLoop() && m_playback.playing()->clip.pose == pose) {
        settleOnPlaying();
        return;
    }
    cutTo(m_library.entryLoop(pose, m_supply.failed()).value_or(m_supply.fallbackLoop(pose)), physicalCutFade);
}

void ClipCatRenderer::settleOnPlaying()
{
    emptyPlan();
    m_plan.started();
    m_acts.abort();
}

std::optional<QString> ClipCatRenderer::playingPose() const
{
    if (!m_playback.playing()) {
        return std::nullopt;
    }
    const Clip& clip = m_playback.playing()->clip;
    if (clip.kind.isJump()) {
        return clip.kind.role == JumpRole::land ? std::optional<QString>(m_restPose) : std::nullopt;
    }
    return clip.pose;
}

std::optional<ClipGoal> ClipCatRenderer::wanted(AnimationName animation, const std::optional<QString>& currentPose,
                                                bool includeActs) const
{
    if (m_plan.staysInPose()) {
        const auto pose = currentPose ? currentPose : playingPose();
        if (pose && !m_library.loops(*pose).empty()) {
            return ClipGoal{*pose, std::nullopt, std::nullopt};
        }
    }
    if (animation == AnimationName::idle && m_rotation.restingIn() != m_restPose) {
        return ClipGoal{m_rotation.restingIn(), std::nullopt, std::nullopt};
    }
    return m_library.goal(rawValue(animation), currentPose, includeActs);
}

void ClipCatRenderer::request(const ClipGoal& goal, RequestClass requestClass)
{
    constexpr double jumpFade = 0.12;
    if (!m_playback.playing()) {
        m_plan.setGoal(goal);
        replan(m_restPose, true, 0);
        return;
    }
    const Clip& playing = m_playback.playing()->clip;
    if (playing.kind.isJump() && playing.kind.role != JumpRole::land) {
        m_plan.setGoal(goal);
        replan(m_restPose, true, jumpFade);
        return;
    }
    const QString from = playingPose().value_or(m_restPose);
    if (m_plan.goal() == goal && (m_plan.planned() || satisfies(goal, playing))) {
        return;
    }
    std::vector<Clip> steps = route(from, goal);
    if (requestVerdictOf(requestClass, m_plan.waitingClass()) == RequestVerdict::hold) {
        m_plan.hold(goal, requestClass);
        return;
    }
    replacePlan(std::move(steps), goal, requestClass);
    m_plan.setGoal(goal);
    m_playback.releaseHold();
}

void ClipCatRenderer::replacePlan(std::vector<Clip> steps, const ClipGoal& goal, RequestClass requestClass)
{
    m_plan.replace(std::move(steps), goal, requestClass, m_clockTime);
    m_body.dropFlipRequest();
    m_acts.reconcile(m_plan.steps());
}

bool ClipCatRenderer::satisfies(const ClipGoal& goal, const Clip& clip) const
{
    if (goal.act || !clip.kind.isLoop() || clip.pose != goal.pose) {
        return false;
    }
    if (const auto loop = m_library.loop(goal.pose, goal.keyword); loop && loop->name == clip.name) {
        return true;
    }
    if (goal.keyword) {
        return clip.variant.contains(*goal.keyword);
    }
    const auto idle = m_library.idleLoops(goal.pose);
    return std::any_of(idle.begin(), idle.end(), [&clip](const Clip& c) { return c.name == clip.name; });
}

void ClipCatRenderer::replan(const QString& pose, bool immediately, double fade)
{
    if (!m_plan.goal()) {
        return;
    }
    const ClipGoal goal = *m_plan.goal();
    std::vector<Clip> steps = route(pose, goal);
    const bool any = !steps.empty();
    replacePlan(std::move(steps), goal, m_plan.requestClass());
    m_playback.releaseHold();
    if (immediately && any) {
        m_plan.startAtOnce(fade);
    }
}

std::vector<Clip> ClipCatRenderer::route(const QString& pose, const ClipGoal& goal)
{
    std::vector<Clip> steps = routeMoves(pose, goal.pose, true).value_or(std::vector<Clip>{});
    const bool noPath = steps.empty();
    std::optional<Clip> end;
    if (goal.act && !m_supply.failed().contains(goal.act->name)) {
        end = goal.act;
    } else {
        end = m_supply.goalLoop(goal.pose, goal.keyword);
    }
    if (end) {
        steps.push_back(*end);
    }
    if (noPath && !goal.act && m_playback.playing() && satisfies(goal, m_playback.playing()->clip)) {
        return {};
    }
    for (const Clip& clip : steps) {
        m_supply.prefetch(clip);
    }
    return steps;
}

std::optional<std::vector<Clip>> ClipCatRenderer::moves(const QString& from, const QString& to, bool picks) const
{
    const auto path = m_library.path(from, to);
    if (!path) {
        return std::nullopt;
    }
    std::vector<Clip> chosen;
    for (const Clip& step : *path) {
        if (!step.kind.isTransition()) {
            return std::nullopt;
        }
        std::vector<Clip> candidates;
        for (const Clip& c : m_library.transitions(step.kind.from, step.kind.to)) {
            if (!m_supply.failed().contains(c.name)) {
                candidates.push_back(c);
            }
        }
        if (candidates.empty()) {
            return std::nullopt;
        }
        chosen.push_back(picks ? pickMove(candidates) : candidates.front());
    }
    return chosen;
}

std::optional<std::vector<Clip>> ClipCatRenderer::routeMoves(const QString& from, const QString& to, bool picks) const
{
    auto path = moves(from, to, picks);
    return path ? path : moves(m_restPose, to, picks);
}

Clip ClipCatRenderer::pickMove(const std::vector<Clip>& among) const
{
    if (among.size() == 1) {
        return among.front();
    }
    std::vector<double> weights;
    double total = 0;
    for (const Clip& clip : among) {
        const ClipOverride* entry = m_playback.entryOf(clip);
        double weight = entry && entry->weight ? *entry->weight : 1;
        weight = std::isfinite(weight) ? std::max(weight, 0.0) : 0;
        weights.push_back(weight);
        total += weight;
    }
    if (!(total > 0) || !std::isfinite(total)) {
        return among.front();
    }
    double roll = std::clamp(variantRoll(), 0.0, 0.999999) * total;
    for (std::size_t i = 0; i < among.size(); ++i) {
        roll -= weights[i];
        if (roll < 0) {
            return among[i];
        }
    }
    return among.back();
}

void ClipCatRenderer::start(std::shared_ptr<const DecodedClip> clip, double fade)
{
    if (!clip) {
        return;
    }
    fade = std::clamp(fade, 0.0, 0.3);
    if (m_acts.running() && !m_acts.runs(clip->clip.name)) {
        m_acts.end(ActOutcome::cancelled);
    }
    m_playback.releaseHold();
    clipStarting(clip->clip);
    m_crossfade.begin(fade, m_stack, m_placement.shownMirrored());
    m_playback.start(clip, landPlaybackRate(*clip));
    m_plan.started();
    m_gait.begin(*clip, m_playback.entryOf(clip->clip));
    const Clip& c = clip->clip;
    if (c.kind.isLoop() && c.pose) {
        // The pose's idle loops and gestures, as its rotation keeps them: a
        // resting cat starts a clip at the end of every loop.
        for (const Clip& next : m_rotation.of(*c.pose, std::nullopt).clips) {
            m_supply.prefetch(next);
        }
    }
    if (c.kind.isAct()) {
        beginAct(c);
    }
    evictIfNeeded();
    m_supply.cache().repackAllBut(c.name);
}

void ClipCatRenderer::emptyPlan()
{
    m_plan.clear();
    m_playback.releaseHold();
    m_body.dropFlipRequest();
}

void ClipCatRenderer::cutTo(const Clip& clip, double fade)
{
    emptyPlan();
    m_acts.abort();
    if (auto decoded = m_supply.cache().find(clip.name)) {
        m_plan.started();
        start(decoded, fade);
        return;
    }
    m_plan.cutTo(clip, m_plan.goal().value_or(ClipGoal{m_restPose, std::nullopt, std::nullopt}), fade, m_clockTime);
    m_supply.prefetch(clip);
}

bool ClipCatRenderer::cut(const QString& pose, Facing facing)
{
    if (!m_supply.shows()) {
        return false;
    }
    if (m_library.loops(pose).empty()) {
        return false;
    }
    const Clip clip = m_library.entryLoop(pose, m_supply.failed()).value_or(m_supply.fallbackLoop(pose));
    if (!m_supply.cache().contains(clip.name)) {
        m_supply.prefetch(clip);
        return false;
    }
    m_plan.setGoal(ClipGoal{pose, std::nullopt, std::nullopt});
    m_facing = facing;
    m_crossfade.stop();
    m_body.stopTurning();
    m_placement.showMirrored(side(clip, facing));
    m_placement.dropShadowSpan();
    cutTo(clip, 0);
    place();
    draw();
    return true;
}

} // namespace nemi

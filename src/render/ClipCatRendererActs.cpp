#include "render/ClipCatRenderer.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Seconds the strike clips stay decoded after the last sign of computer use.
constexpr double strikePinLife = 60;
// Seconds of playback before the paw lands at which the strike is told.
constexpr double contactLead = 0.2;
// Seconds a held paw may stay down beyond its hold range (half of it each way).
constexpr double holdStretch = 0.5;
constexpr double cancelFade = 0.12;

void call(const std::function<void()>& hook)
{
    if (hook) {
        hook();
    }
}

void finish(const ActHooks& hooks, ActOutcome outcome)
{
    if (hooks.onFinished) {
        hooks.onFinished(outcome);
    }
}

} // namespace

QString ClipCatRenderer::poseForActs() const
{
    if (!m_playing || m_playing->clip.kind.isJump()) {
        return m_restPose;
    }
    return m_playing->clip.pose.value_or(m_restPose);
}

bool ClipCatRenderer::play(const QString& act, std::optional<bool> mirrored, ActHooks hooks)
{
    if (m_loadState != LoadState::showing && m_loadState != LoadState::ready) {
        return false;
    }
    const auto clip = m_library.act(act);
    if (!clip || m_failed.contains(clip->name) || !clip->pose) {
        return false;
    }
    const ClipGoal goal{*clip->pose, std::nullopt, *clip};
    const QString current = poseForActs();
    if (current != *clip->pose && !moves(current, *clip->pose, false)) {
        return false;
    }
    std::optional<PendingAct> old = std::exchange(m_pendingAct, PendingAct{*clip, std::move(hooks), mirrored});
    std::vector<Clip> steps = route(current, goal);
    const std::optional<RequestClass> waiting = m_planner.steps.empty() ? std::nullopt : m_planner.requestClass;
    if (requestVerdictOf(RequestClass::commit, waiting) == RequestVerdict::hold) {
        m_planner.hold(goal, RequestClass::commit);
        m_pendingAct = std::move(old);
        return false;
    }
    const bool hadSteps = !m_planner.steps.empty();
    if (steps.empty()) {
        m_planner.waitingSince.reset();
        m_planner.goal.reset();
        m_planner.requestClass.reset();
    } else {
        if (!hadSteps) {
            m_planner.waitingSince = m_clockTime;
        }
        m_planner.goal = goal;
        m_planner.requestClass = RequestClass::commit;
    }
    m_planner.steps = std::move(steps);
    m_planner.held.reset();
    m_goal = goal;
    m_handOffHold.reset();
    m_flipRequest.reset();
    if (!m_strikePins.empty()) {
        m_strikePinSeconds = strikePinLife;
    }
    if (old) {
        finish(old->hooks, ActOutcome::cancelled);
    }
    return true;
}

void ClipCatRenderer::beginAct(const Clip& clip)
{
    ActRun run{clip, {}, std::nullopt, m_library.contact(clip)};
    if (m_pendingAct && m_pendingAct->clip.name == clip.name) {
        run.hooks = std::move(m_pendingAct->hooks);
        run.mirrored = m_pendingAct->mirrored;
        m_pendingAct.reset();
    }
    m_actRun = std::move(run);
    m_holdRequested = false;
    m_contactHold.reset();
    if (!m_strikePins.empty()) {
        m_strikePinSeconds = strikePinLife;
    }
    const ActHooks hooks = m_actRun->hooks;
    call(hooks.onStart);
}

int ClipCatRenderer::tickAct(const DecodedClip& clip, int frame)
{
    if (!m_actRun || m_actRun->clip.name != clip.clip.name || !m_actRun->contact) {
        return frame;
    }
    const PawContact contact = *m_actRun->contact;
    const QString name = clip.clip.name;
    // A hook may end, cancel or replace the act: the run is read again after each call.
    const auto stillOurs = [this, &name] { return m_actRun && m_actRun->clip.name == name; };
    const double rate = std::max(clipSpeed(clip.clip), 0.1);
    const auto lead = static_cast<std::int64_t>(std::max(1.0, std::ceil(clip.fps * contactLead * rate)));
    if (!m_actRun->leadFired && frame >= contact.frame - lead) {
        m_actRun->leadFired = true;
        const auto hook = m_actRun->hooks.onLead;
        call(hook);
        if (!stillOurs()) {
            return frame;
        }
    }
    if (!m_actRun->contactFired && frame >= contact.frame) {
        m_actRun->contactFired = true;
        const auto hook = m_actRun->hooks.onContact;
        call(hook);
        if (!stillOurs()) {
            return frame;
        }
    }
    if (!m_actRun->contactFired || m_actRun->holdEnded) {
        return frame;
    }
    const std::int64_t upper = std::max(contact.hold.lower, contact.hold.upper);
    if (frame <= upper) {
        return frame;
    }
    if (!m_holdRequested) {
        m_actRun->holdEnded = true;
        const auto hook = m_actRun->hooks.onHoldEnd;
        call(hook);
        return frame;
    }
    const double fps = std::max(clip.fps, 1.0);
    m_contactHold = ContactHold{std::min(contact.hold.lower, contact.hold.upper), upper, fps, holdStretch};
    m_playhead = (static_cast<double>(upper) + 0.5) / fps;
    return static_cast<int>(upper);
}

bool ClipCatRenderer::stretchContactHold(double dt)
{
    if (!m_contactHold || !m_playing) {
        return false;
    }
    m_contactHold->advance(dt, m_holdRequested);
    if (!m_contactHold->isDone) {
        const double back = static_cast<double>(m_contactHold->last) - m_contactHold->depth;
        const double frame = std::isfinite(back) ? std::trunc(back) : static_cast<double>(m_contactHold->last);
        m_frameIndex = static_cast<int>(std::clamp(frame, static_cast<double>(m_contactHold->first),
                                                   static_cast<double>(m_contactHold->last)));
        return true;
    }
    m_frameIndex = static_cast<int>(m_contactHold->last);
    m_contactHold.reset();
    if (m_actRun) {
        m_actRun->holdEnded = true;
        const auto hook = m_actRun->hooks.onHoldEnd;
        call(hook);
    }
    return true;
}

void ClipCatRenderer::holdContact(bool holds)
{
    if (holds && !m_actRun) {
        return;
    }
    m_holdRequested = holds;
}

void ClipCatRenderer::endAct(ActOutcome outcome)
{
    if (!m_actRun) {
        return;
    }
    const ActRun run = std::move(*m_actRun);
    m_actRun.reset();
    m_contactHold.reset();
    m_holdRequested = false;
    if (run.contactFired && !run.holdEnded) {
        call(run.hooks.onHoldEnd);
    }
    finish(run.hooks, outcome);
}

void ClipCatRenderer::abortActs()
{
    if (m_pendingAct) {
        const PendingAct pending = std::move(*m_pendingAct);
        m_pendingAct.reset();
        finish(pending.hooks, ActOutcome::cancelled);
    }
    endAct(ActOutcome::cancelled);
}

void ClipCatRenderer::cancelAct()
{
    const bool ran = m_actRun.has_value();
    abortActs();
    if (holdsPose()) {
        holdPose();
        return;
    }
    std::optional<QString> current;
    if (m_playing) {
        const Clip& clip = m_playing->clip;
        if (!clip.kind.isJump()) {
            current = clip.pose;
        } else if (clip.kind.role == JumpRole::land) {
            current = m_restPose;
        }
    }
    m_goal = wanted(m_animation, current, false).value_or(ClipGoal{poseForActs(), std::nullopt, std::nullopt});
    emptyPlan();
    replan(poseForActs(), ran, cancelFade);
}

void ClipCatRenderer::reconcileAct()
{
    if (!m_pendingAct) {
        return;
    }
    const QString& name = m_pendingAct->clip.name;
    const bool planned = std::any_of(m_planner.steps.begin(), m_planner.steps.end(),
                                     [&name](const Clip& step) { return step.name == name; });
    if (!planned) {
        const PendingAct pending = std::move(*m_pendingAct);
        m_pendingAct.reset();
        finish(pending.hooks, ActOutcome::cancelled);
    }
}

std::optional<Vec2> ClipCatRenderer::contactVector(const QString& act) const
{
    if (m_loadState != LoadState::showing && m_loadState != LoadState::ready) {
        return std::nullopt;
    }
    const auto clip = m_library.act(act);
    const auto contact = clip ? m_library.contact(*clip) : std::nullopt;
    if (!contact) {
        return std::nullopt;
    }
    const bool mirrored = wantedMirror(*clip).value_or(m_shownMirrored);
    const ClipOverride* entry = entryOf(*clip);
    Vec2 offset;
    if (entry && entry->offset && entry->offset->size() == 2) {
        offset = PackNumbers::safeOffset({(*entry->offset)[0], (*entry->offset)[1]});
    }
    const double k = m_pointsPerSourcePixel;
    const double dx = (contact->tip.x + offset.x - m_anchor.x()) * k;
    const double dy = (m_anchor.y() - (contact->tip.y + offset.y)) * k;
    return Vec2{mirrored ? -dx : dx, dy};
}

std::vector<Clip> ClipCatRenderer::strikeClips() const
{
    std::set<QString> poses;
    for (const char* name : {"act-stand-hit-mid", "act-stand-hit-low"}) {
        if (const auto act = m_library.act(QString::fromLatin1(name))) {
            poses.insert(act->pose.value_or(QString()));
        }
    }
    std::vector<Clip> clips;
    if (poses.empty()) {
        return clips;
    }
    for (const Clip& clip : m_library.clips()) {
        if (!m_failed.contains(clip.name) && (clip.kind.isLoop() || clip.kind.isAct())
            && poses.contains(clip.pose.value_or(QString()))) {
            clips.push_back(clip);
        }
    }
    return clips;
}

void ClipCatRenderer::prefetchStrikeClips()
{
    if (m_loadState == LoadState::loading || m_loadState == LoadState::failed) {
        return;
    }
    const std::vector<Clip> clips = strikeClips();
    m_strikePins.clear();
    for (const Clip& clip : clips) {
        m_strikePins.insert(clip.name);
    }
    m_strikePinSeconds = strikePinLife;
    for (const Clip& clip : clips) {
        prefetch(clip);
    }
}

void ClipCatRenderer::countDownStrikePins(double dt)
{
    if (m_strikePinSeconds <= 0) {
        return;
    }
    m_strikePinSeconds -= dt;
    if (m_strikePinSeconds <= 0) {
        m_strikePins.clear();
        evictIfNeeded();
    }
}

} // namespace nemi

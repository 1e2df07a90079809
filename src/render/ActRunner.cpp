#include "render/ActRunner.h"

#include "cats/decoding/DecodedClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nemi {

namespace {

// Seconds of playback before the paw lands at which the strike is told.
constexpr double contactLead = 0.2;
// Seconds a held paw may stay down beyond its hold range (half of it each way).
constexpr double holdStretch = 0.5;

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

std::optional<ActRunner::Pending> ActRunner::exchangePending(std::optional<Pending> act)
{
    return std::exchange(m_pending, std::move(act));
}

void ActRunner::cancel(const Pending& act)
{
    finish(act.hooks, ActOutcome::cancelled);
}

void ActRunner::begin(const Clip& clip, std::optional<PawContact> contact)
{
    Run run{clip, {}, std::nullopt, std::move(contact)};
    if (m_pending && m_pending->clip.name == clip.name) {
        run.hooks = std::move(m_pending->hooks);
        run.mirrored = m_pending->mirrored;
        m_pending.reset();
    }
    m_run = std::move(run);
    m_holdRequested = false;
    m_hold.reset();
    const ActHooks hooks = m_run->hooks;
    call(hooks.onStart);
}

ActRunner::Shown ActRunner::tick(const DecodedClip& clip, int frame, double rate)
{
    if (!m_run || m_run->clip.name != clip.clip.name || !m_run->contact) {
        return {frame};
    }
    const PawContact contact = *m_run->contact;
    const QString name = clip.clip.name;
    // A hook may end, cancel or replace the act: the run is read again after each call.
    const auto stillOurs = [this, &name] { return m_run && m_run->clip.name == name; };
    const auto lead = static_cast<std::int64_t>(std::max(1.0, std::ceil(clip.fps * contactLead * rate)));
    if (!m_run->leadFired && frame >= contact.frame - lead) {
        m_run->leadFired = true;
        const auto hook = m_run->hooks.onLead;
        call(hook);
        if (!stillOurs()) {
            return {frame};
        }
    }
    if (!m_run->contactFired && frame >= contact.frame) {
        m_run->contactFired = true;
        const auto hook = m_run->hooks.onContact;
        call(hook);
        if (!stillOurs()) {
            return {frame};
        }
    }
    if (!m_run->contactFired || m_run->holdEnded) {
        return {frame};
    }
    const std::int64_t upper = std::max(contact.hold.lower, contact.hold.upper);
    if (frame <= upper) {
        return {frame};
    }
    if (!m_holdRequested) {
        m_run->holdEnded = true;
        const auto hook = m_run->hooks.onHoldEnd;
        call(hook);
        return {frame};
    }
    m_hold = ContactHold{std::min(contact.hold.lower, contact.hold.upper), upper, std::max(clip.fps, 1.0), holdStretch};
    return {static_cast<int>(upper), true};
}

std::optional<ActRunner::Stretch> ActRunner::stretchHold(double dt)
{
    if (!m_hold) {
        return std::nullopt;
    }
    m_hold->advance(dt, m_holdRequested);
    if (!m_hold->isDone) {
        const double back = static_cast<double>(m_hold->last) - m_hold->depth;
        const double shown = std::isfinite(back) ? std::trunc(back) : static_cast<double>(m_hold->last);
        return Stretch{static_cast<int>(
            std::clamp(shown, static_cast<double>(m_hold->first), static_cast<double>(m_hold->last)))};
    }
    const int last = static_cast<int>(m_hold->last);
    m_hold.reset();
    return Stretch{last, true};
}

void ActRunner::endHold()
{
    if (m_run) {
        m_run->holdEnded = true;
        const auto hook = m_run->hooks.onHoldEnd;
        call(hook);
    }
}

void ActRunner::holdContact(bool holds)
{
    if (holds && !m_run) {
        return;
    }
    m_holdRequested = holds;
}

void ActRunner::end(ActOutcome outcome)
{
    if (!m_run) {
        return;
    }
    const Run run = std::move(*m_run);
    m_run.reset();
    m_hold.reset();
    m_holdRequested = false;
    if (run.contactFired && !run.holdEnded) {
        call(run.hooks.onHoldEnd);
    }
    finish(run.hooks, outcome);
}

void ActRunner::abort()
{
    if (m_pending) {
        const Pending pending = std::move(*m_pending);
        m_pending.reset();
        cancel(pending);
    }
    end(ActOutcome::cancelled);
}

void ActRunner::reconcile(const std::vector<Clip>& planned)
{
    if (!m_pending) {
        return;
    }
    const QString& name = m_pending->clip.name;
    const bool holds = std::any_of(planned.begin(), planned.end(), [&name](const Clip& step) { return step.name == name; });
    if (!holds) {
        const Pending pending = std::move(*m_pending);
        m_pending.reset();
        cancel(pending);
    }
}

std::optional<bool> ActRunner::mirroredFor(const Clip& clip) const
{
    if (m_run && m_run->clip.name == clip.name && m_run->mirrored) {
        return m_run->mirrored;
    }
    if (m_pending && m_pending->clip.name == clip.name && m_pending->mirrored) {
        return m_pending->mirrored;
    }
    return std::nullopt;
}

} // namespace nemi

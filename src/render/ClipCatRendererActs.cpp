#include "render/ClipCatRenderer.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double cancelFade = 0.12;

} // namespace

QString ClipCatRenderer::poseForActs() const
{
    if (!m_playback.playing() || m_playback.playing()->clip.kind.isJump()) {
        return m_restPose;
    }
    return m_playback.playing()->clip.pose.value_or(m_restPose);
}

bool ClipCatRenderer::play(const QString& act, std::optional<bool> mirrored, ActHooks hooks)
{
    if (!m_supply.shows()) {
        return false;
    }
    const auto clip = m_library.act(act);
    if (!clip || m_supply.failed().contains(clip->name) || !clip->pose) {
        return false;
    }
    const ClipGoal goal{*clip->pose, std::nullopt, *clip};
    const QString current = poseForActs();
    if (current != *clip->pose && !moves(current, *clip->pose, false)) {
        return false;
    }
    std::optional<ActRunner::Pending> old = m_acts.exchangePending(ActRunner::Pending{*clip, std::move(hooks), mirrored});
    std::vector<Clip> steps = route(current, goal);
    if (requestVerdictOf(RequestClass::commit, m_plan.waitingClass()) == RequestVerdict::hold) {
        m_plan.hold(goal, RequestClass::commit);
        m_acts.exchangePending(std::move(old));
        return false;
    }
    m_plan.planAct(std::move(steps), goal, m_clockTime);
    m_plan.setGoal(goal);
    m_playback.releaseHold();
    m_body.dropFlipRequest();
    m_supply.keepStrikePins();
    if (old) {
        ActRunner::cancel(*old);
    }
    return true;
}

void ClipCatRenderer::beginAct(const Clip& clip)
{
    m_supply.keepStrikePins();
    m_acts.begin(clip, m_library.contact(clip));
}

void ClipCatRenderer::holdContact(bool holds)
{
    m_acts.holdContact(holds);
}

void ClipCatRenderer::cancelAct()
{
    const bool ran = m_acts.running();
    m_acts.abort();
    if (holdsPose()) {
        holdPose();
        return;
    }
    m_plan.setGoal(wanted(m_plan.animation(), playingPose(), false).value_or(ClipGoal{poseForActs(), std::nullopt, std::nullopt}));
    emptyPlan();
    replan(poseForActs(), ran, cancelFade);
}

std::optional<Vec2> ClipCatRenderer::contactVector(const QString& act) const
{
    if (!m_supply.shows()) {
        return std::nullopt;
    }
    const auto clip = m_library.act(act);
    const auto contact = clip ? m_library.contact(*clip) : std::nullopt;
    if (!contact) {
        return std::nullopt;
    }
    const bool mirrored = wantedMirror(*clip).value_or(m_placement.shownMirrored());
    const ClipOverride* entry = m_playback.entryOf(*clip);
    Vec2 offset;
    if (entry && entry->offset && entry->offset->size() == 2) {
        offset = PackNumbers::safeOffset({(*entry->offset)[0], (*entry->offset)[1]});
    }
    const double k = m_placement.pointsPerSourcePixel();
    const QPointF anchor = m_placement.anchor();
    const double dx = (contact->tip.x + offset.x - anchor.x()) * k;
    const double dy = (anchor.y() - (contact->tip.y + offset.y)) * k;
    return Vec2{mirrored ? -dx : dx, dy};
}

void ClipCatRenderer::prefetchStrikeClips()
{
    m_supply.pinStrikeClips();
}

} // namespace nemi

#include "render/ClipPlan.h"

#include <algorithm>

namespace nemi {

ClipPlan::ClipPlan(ClipGoal restGoal)
    : m_goal(std::move(restGoal))
{
}

bool ClipPlan::plans(const QString& clip) const
{
    return std::any_of(m_planner.steps.begin(), m_planner.steps.end(), [&clip](const Clip& step) { return step.name == clip; });
}

void ClipPlan::replace(std::vector<Clip> steps, const ClipGoal& goal, RequestClass requestClass, double now)
{
    m_planner.replace(std::move(steps), goal, requestClass, now);
}

std::optional<ClipPlan::Planner::Held> ClipPlan::takeHeld()
{
    if (!m_planner.steps.empty() || !m_planner.held) {
        return std::nullopt;
    }
    return std::exchange(m_planner.held, std::nullopt);
}

void ClipPlan::follow(std::vector<Clip> steps, const Planner::Held& held, double now)
{
    if (steps.empty()) {
        return;
    }
    m_planner.steps = std::move(steps);
    m_planner.waitingSince = now;
    m_planner.goal = held.goal;
    m_planner.requestClass = held.requestClass;
}

void ClipPlan::planAct(std::vector<Clip> steps, const ClipGoal& goal, double now)
{
    if (steps.empty()) {
        m_planner.waitingSince.reset();
        m_planner.goal.reset();
        m_planner.requestClass.reset();
    } else {
        if (m_planner.steps.empty()) {
            m_planner.waitingSince = now;
        }
        m_planner.goal = goal;
        m_planner.requestClass = RequestClass::commit;
    }
    m_planner.steps = std::move(steps);
    m_planner.held.reset();
}

void ClipPlan::clear()
{
    m_planner = {};
}

bool ClipPlan::dropSteps()
{
    const bool wasWaiting = m_startWhenReady;
    m_planner.steps.clear();
    m_planner.goal.reset();
    m_planner.requestClass.reset();
    m_planner.waitingSince.reset();
    m_startWhenReady = false;
    return wasWaiting;
}

void ClipPlan::cutTo(const Clip& clip, const ClipGoal& goal, double fade, double now)
{
    m_planner.steps = {clip};
    m_planner.waitingSince = now;
    m_planner.goal = goal;
    m_planner.requestClass = RequestClass::interrupt;
    startAtOnce(fade);
}

void ClipPlan::startAtOnce(double fade)
{
    m_startFade = fade;
    m_startWhenReady = true;
}

bool ClipPlan::urgent() const
{
    return !m_planner.steps.empty() && m_planner.requestClass && *m_planner.requestClass != RequestClass::calm;
}

double ClipPlan::waited(double now) const
{
    return m_planner.waitingSince ? std::max(now - *m_planner.waitingSince, 0.0) : 0;
}

double ClipPlan::hurryRate(double now) const
{
    return m_handOffPolicy.finishRate(waited(now));
}

double ClipPlan::secondsToPlay(double clipSeconds, double now) const
{
    if (planned() && !urgent()) {
        return clipSeconds;
    }
    return m_handOffPolicy.secondsToPlay(clipSeconds, urgent() ? waited(now) : 0);
}

} // namespace nemi

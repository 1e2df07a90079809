#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/clips/HandOffPolicy.h"
#include "core/clips/MotionPlanner.h"
#include "core/clips/RequestClass.h"
#include "core/geometry/AnimationName.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nemi {

// What the overlay asks the cat to show and the plan of clips that gets
// there: the animation and the class of its request, the goal the clips end
// in, the planned steps with the class and waiting time of the request that
// made them and one request held back behind a more urgent plan, whether the
// first step starts as soon as it is decoded (and with which fade), and how a
// waiting plan hurries the playing loop. Times are on the renderer's clock.
// Main thread only.
class ClipPlan {
public:
    using Planner = MotionPlanner<Clip, ClipGoal>;

    explicit ClipPlan(ClipGoal restGoal);

    AnimationName animation() const { return m_animation; }
    void setAnimation(AnimationName animation) { m_animation = animation; }
    RequestClass requestClass() const { return m_requestClass; }
    void setRequestClass(RequestClass requestClass) { m_requestClass = requestClass; }
    // Keep the current pose instead of each animation's own.
    bool staysInPose() const { return m_staysInPose; }
    void setStaysInPose(bool stays) { m_staysInPose = stays; }

    // The goal the cat is headed for, planned or reached.
    const std::optional<ClipGoal>& goal() const { return m_goal; }
    void setGoal(std::optional<ClipGoal> goal) { m_goal = std::move(goal); }

    const Planner& planner() const { return m_planner; }
    const std::vector<Clip>& steps() const { return m_planner.steps; }
    bool planned() const { return !m_planner.steps.empty(); }
    bool plans(const QString& clip) const;
    // The class of the request the steps wait for; none without steps. Here,
    // so that callers see it whole: returned through a register, the empty
    // optional's unset bytes took part in the caller's comparison, which
    // Valgrind reports as a jump on an uninitialised value.
    std::optional<RequestClass> waitingClass() const
    {
        return m_planner.steps.empty() ? std::nullopt : std::optional(m_planner.requestClass);
    }

    // A new plan; a plan swapped for another keeps waiting as long as it had.
    void replace(std::vector<Clip> steps, const ClipGoal& goal, RequestClass requestClass, double now);
    // Parks a request behind the plan under way.
    void hold(const ClipGoal& goal, RequestClass requestClass) { m_planner.hold(goal, requestClass); }
    // The held request, taken out of the plan once its steps are done.
    std::optional<Planner::Held> takeHeld();
    // Plans the route to the held request's goal (nothing when it is empty).
    void follow(std::vector<Clip> steps, const Planner::Held& held, double now);
    // Plans an act's route under the commit class, dropping a held request.
    void planAct(std::vector<Clip> steps, const ClipGoal& goal, double now);
    // The next step leaves the plan.
    void popFirst() { m_planner.popFirst(); }
    // No plan at all, held request included.
    void clear();
    // Drops the steps but the held request; true when they were to start at once.
    bool dropSteps();
    // Plans a single clip with the interrupt class, to start at once with `fade`.
    void cutTo(const Clip& clip, const ClipGoal& goal, double fade, double now);

    // The first step starts with `fade` as soon as it is decoded.
    void startAtOnce(double fade);
    bool startsWhenReady() const { return m_startWhenReady; }
    double startFade() const { return m_startFade; }
    // A clip started: nothing waits to start.
    void started() { m_startWhenReady = false; }

    // Steps wait for a request more urgent than calm.
    bool urgent() const;
    // The playback rate factor of a loop hurried by the waiting plan.
    double hurryRate(double now) const;
    // Wall-clock seconds to play `clipSeconds` more of a loop: a calm plan
    // lets it play at its pace; anything else may hurry it from the time
    // the plan has waited (none waits yet without a plan).
    double secondsToPlay(double clipSeconds, double now) const;

    // One sentence per broken rule; empty when the plan is whole.
    QStringList validate() const;

private:
    double waited(double now) const;

    AnimationName m_animation = AnimationName::idle;
    RequestClass m_requestClass = RequestClass::calm;
    bool m_staysInPose = false;
    std::optional<ClipGoal> m_goal;
    Planner m_planner;
    bool m_startWhenReady = false;
    double m_startFade = 0;
    const HandOffPolicy m_handOffPolicy{3.0, 0.25};
};

} // namespace nemi

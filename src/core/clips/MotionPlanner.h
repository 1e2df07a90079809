#pragma once

#include "core/clips/RequestClass.h"

#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// The renderer's queue of planned clips (steps) towards a goal, the class of
// the request that made it, and a request held back while a more urgent plan
// runs. `goal` and `requestClass` are present exactly while steps remain.
template <typename Step, typename Goal>
struct MotionPlanner {
    struct Held {
        Goal goal;
        RequestClass requestClass = RequestClass::calm;
        bool operator==(const Held&) const = default;
    };

    std::vector<Step> steps;
    std::optional<Goal> goal;
    std::optional<RequestClass> requestClass;
    // Clock time since which the plan has waited for a hand-off.
    std::optional<double> waitingSince;
    std::optional<Held> held;

    // Removes and returns the next step; the held request survives the plan.
    std::optional<Step> popFirst()
    {
        if (steps.empty()) {
            return std::nullopt;
        }
        Step first = std::move(steps.front());
        steps.erase(steps.begin());
        if (steps.empty()) {
            endPlan();
        }
        return first;
    }

    void preempt()
    {
        steps.clear();
        endPlan();
        held.reset();
    }

    void hold(Goal incomingGoal, RequestClass incomingClass)
    {
        held = Held{std::move(incomingGoal), incomingClass};
    }

    // A plan swapped for another keeps waiting as long as it already had.
    void replace(std::vector<Step> route, Goal incomingGoal, RequestClass incomingClass, double now)
    {
        if (route.empty()) {
            endPlan();
        } else {
            if (steps.empty()) {
                waitingSince = now;
            }
            goal = std::move(incomingGoal);
            requestClass = incomingClass;
        }
        steps = std::move(route);
        held.reset();
    }

    bool operator==(const MotionPlanner&) const = default;

private:
    // Clears what belongs to the steps alone; the held request outlives them.
    void endPlan()
    {
        goal.reset();
        requestClass.reset();
        waitingSince.reset();
    }
};

} // namespace nemi

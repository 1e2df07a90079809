#pragma once

#include "core/BrokenRules.h"
#include "core/clips/RequestClass.h"

#include <QStringList>

#include <cmath>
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

    // What is wrong with the plan, one sentence per broken rule; empty when
    // it is whole.
    QStringList validate() const
    {
        BrokenRules f;
        const bool planned = !steps.empty();
        const auto said = [&](const char* what, bool present) {
            return QString::number(steps.size()) + QStringLiteral(" steps planned, ")
                + (present ? QStringLiteral("yet a ") : QStringLiteral("but no ")) + QLatin1StringView(what);
        };
        f.expect(goal.has_value() == planned, [&] { return said("goal", goal.has_value()); });
        f.expect(requestClass.has_value() == planned, [&] { return said("request class", requestClass.has_value()); });
        f.expect(waitingSince.has_value() == planned, [&] { return said("waiting time", waitingSince.has_value()); });
        f.expect(!waitingSince || std::isfinite(*waitingSince),
            [&] { return QStringLiteral("the plan waits since ") + BrokenRules::number(*waitingSince); });
        return f.list();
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

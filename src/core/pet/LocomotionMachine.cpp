#include "core/pet/LocomotionMachine.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace nemi {

namespace {

using S = LocomotionState;

std::size_t indexOf(LocomotionState state)
{
    return static_cast<std::size_t>(state);
}

} // namespace

namespace LocomotionRules {

const std::vector<LocomotionState>& legalTargets(LocomotionState from)
{
    static const std::array<std::vector<LocomotionState>, allCases<LocomotionState>.size()> table = {{
        /* idle */ {S::turn, S::start, S::crouch, S::air, S::held},
        /* turn */ {S::idle, S::start, S::crouch, S::air, S::held},
        /* start */ {S::walk, S::run, S::idle, S::air, S::held},
        /* walk */ {S::run, S::stop, S::air, S::held},
        /* run */ {S::walk, S::stop, S::air, S::held},
        /* stop */ {S::idle, S::turn, S::start, S::crouch, S::walk, S::run, S::air, S::held},
        /* crouch */ {S::air, S::idle, S::held},
        /* air */ {S::land, S::idle, S::held},
        /* land */ {S::idle, S::start, S::crouch, S::air, S::held},
        /* held */ {S::placed, S::idle, S::start, S::air},
        /* placed */ {S::idle, S::start, S::crouch, S::air, S::held},
    }};
    return table[indexOf(from)];
}

bool isLegal(LocomotionState from, LocomotionState to)
{
    if (from == to)
        return true;
    const auto& targets = legalTargets(from);
    return std::find(targets.begin(), targets.end(), to) != targets.end();
}

std::vector<LocomotionState> path(LocomotionState from, LocomotionState to, bool run)
{
    if (from == to)
        return {};
    const S preferred = run ? S::run : S::walk;
    const S other = run ? S::walk : S::run;
    // Gaits first (the preferred one leading), then the rest by name.
    const auto rank = [&](LocomotionState state) {
        if (state == preferred)
            return 0;
        if (state == other)
            return 1;
        return 2;
    };
    const auto before = [&](LocomotionState a, LocomotionState b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return rawValue(a) < rawValue(b);
    };

    std::array<bool, allCases<LocomotionState>.size()> visited{};
    std::array<LocomotionState, allCases<LocomotionState>.size()> predecessor{};
    std::vector<LocomotionState> queue{from};
    visited[indexOf(from)] = true;
    for (std::size_t read = 0; read < queue.size(); ++read) {
        const LocomotionState current = queue[read];
        std::vector<LocomotionState> neighbours = legalTargets(current);
        std::sort(neighbours.begin(), neighbours.end(), before);
        for (const LocomotionState next : neighbours) {
            if (visited[indexOf(next)])
                continue;
            if (next != to) {
                // Passing through the air or the pointer's hold is only a way
                // to land or to be set down.
                if (next == S::air && to != S::land)
                    continue;
                if (next == S::held && to != S::placed)
                    continue;
            }
            visited[indexOf(next)] = true;
            predecessor[indexOf(next)] = current;
            if (next == to) {
                std::vector<LocomotionState> chain;
                for (LocomotionState at = to; at != from; at = predecessor[indexOf(at)])
                    chain.push_back(at);
                std::reverse(chain.begin(), chain.end());
                return chain;
            }
            queue.push_back(next);
        }
    }
    return {};
}

} // namespace LocomotionRules

namespace {

LocomotionState targetFor(const LocomotionFacts& facts, bool launching, bool direct)
{
    if (facts.held)
        return S::held;
    if (facts.airborne)
        return S::air;
    if (facts.crouching)
        return S::crouch;
    if (facts.landing)
        return S::land;
    if (facts.turning)
        return S::turn;
    if (facts.speed > 0) {
        if (facts.stopping)
            return S::stop;
        if (launching && !direct)
            return S::start;
        return facts.running ? S::run : S::walk;
    }
    return facts.placed ? S::placed : S::idle;
}

} // namespace

LocomotionState LocomotionMachine::target(const LocomotionFacts& facts) const
{
    return targetFor(facts, launching, false);
}

LocomotionState LocomotionMachine::step(const LocomotionFacts& facts, double dt, const LocomotionSettings& settings)
{
    const double d = dt > 0 ? dt : 0;
    elapsed += d;
    if (facts.speed > 0 && !facts.held) {
        restedFor = 0;
        if (launching && !facts.airborne
            && (facts.stopping || facts.targetSpeed <= 0
                || facts.speed >= settings.startExitFraction * facts.targetSpeed))
            launching = false;
    } else if (facts.speed != 0) {
        restedFor = 0;
    } else {
        restedFor += d;
        if (!facts.airborne)
            launching = true;
    }

    const LocomotionState goal = target(facts);
    if (goal == state)
        return state;
    if (goal != S::air && goal != S::held) {
        if (state == S::stop && elapsed < settings.stopMinDuration - 1e-9)
            return state;
        if (state == S::turn && elapsed < settings.turnMinDuration - 1e-9)
            return state;
        if (state == S::stop && goal == S::idle && restedFor < settings.stopToIdleRest - 1e-9)
            return state;
    }
    if (LocomotionRules::isLegal(state, goal)) {
        state = goal;
        elapsed = 0;
        return state;
    }
    const std::vector<LocomotionState> detour = LocomotionRules::path(state, goal, facts.running);
    if (detour.empty()) {
        state = goal;
        elapsed = 0;
        return state;
    }
    ++detours;
    ++detourKinds[rawValue(state) + QLatin1Char('>') + rawValue(goal)];
    state = detour.front();
    elapsed = 0;
    return state;
}

void LocomotionMachine::reset(const LocomotionFacts& facts)
{
    launching = facts.speed == 0;
    restedFor = 0;
    const LocomotionState goal = targetFor(facts, launching, true);
    if (goal != state) {
        state = goal;
        elapsed = 0;
    }
}

} // namespace nemi

#include "core/pet/RestPoseGraph.h"

#include <algorithm>

namespace nemi {

namespace {

std::set<QString> reach(const QString& hub, const std::set<RestPoseMove>& moves, bool forward)
{
    std::set<QString> found = {hub};
    std::vector<QString> pending = {hub};
    while (!pending.empty()) {
        const QString at = pending.back();
        pending.pop_back();
        for (const RestPoseMove& move : moves) {
            const QString& start = forward ? move.from : move.to;
            const QString& end = forward ? move.to : move.from;
            if (start == at && found.insert(end).second)
                pending.push_back(end);
        }
    }
    return found;
}

} // namespace

RestPoseGraph::RestPoseGraph(const QString& hub, std::map<QString, RestPoseRole> roles,
    const std::set<RestPoseMove>& moves, const std::optional<RestPoseMove>& stretch)
    : m_hub(hub)
{
    std::erase_if(roles, [&](const auto& entry) { return entry.first == hub || entry.second == RestPoseRole::hub; });
    roles[hub] = RestPoseRole::hub;
    std::set<RestPoseMove> usable;
    for (const RestPoseMove& move : moves) {
        if (move.from != move.to && roles.contains(move.from) && roles.contains(move.to))
            usable.insert(move);
    }
    // One-way poses would strand the cat: keep only those on a round trip through the hub.
    const std::set<QString> forward = reach(hub, usable, true);
    const std::set<QString> backward = reach(hub, usable, false);
    for (const auto& [pose, role] : roles) {
        if (forward.contains(pose) && backward.contains(pose))
            m_roles.emplace(pose, role);
    }
    for (const RestPoseMove& move : usable) {
        if (m_roles.contains(move.from) && m_roles.contains(move.to))
            m_moves.insert(move);
    }
    if (stretch && m_moves.contains(*stretch))
        m_stretch = stretch;
}

std::optional<RestPoseRole> RestPoseGraph::role(const QString& pose) const
{
    const auto found = m_roles.find(pose);
    if (found == m_roles.end())
        return std::nullopt;
    return found->second;
}

std::vector<QString> RestPoseGraph::neighbours(const QString& pose) const
{
    std::set<QString> targets;
    for (const RestPoseMove& move : m_moves) {
        if (move.from == pose)
            targets.insert(move.to);
    }
    return {targets.begin(), targets.end()};
}

std::optional<std::vector<QString>> RestPoseGraph::route(const QString& from, const QString& to) const
{
    if (from == to)
        return std::vector<QString>{};
    std::set<QString> visited = {from};
    std::map<QString, QString> parent;
    std::vector<QString> frontier = {from};
    while (!frontier.empty()) {
        std::vector<QString> next;
        for (const QString& pose : frontier) {
            for (const QString& neighbour : neighbours(pose)) {
                if (visited.insert(neighbour).second) {
                    parent[neighbour] = pose;
                    next.push_back(neighbour);
                }
            }
        }
        if (visited.contains(to)) {
            std::vector<QString> path = {to};
            for (auto up = parent.find(path.front()); up != parent.end() && up->second != from;
                 up = parent.find(path.front()))
                path.insert(path.begin(), up->second);
            return path;
        }
        frontier = std::move(next);
    }
    return std::nullopt;
}

} // namespace nemi

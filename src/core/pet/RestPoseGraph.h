#pragma once

#include "core/pet/RestPoseRole.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace nemi {

// A direct transition between two rest poses.
struct RestPoseMove {
    QString from;
    QString to;

    bool operator==(const RestPoseMove&) const = default;
    auto operator<=>(const RestPoseMove& other) const
    {
        if (const auto order = QString::compare(from, other.from); order != 0)
            return order <=> 0;
        return QString::compare(to, other.to) <=> 0;
    }
};

// A pack's rest poses around a hub. Built validated: every pose can be reached
// from the hub and can reach it, every move joins two known poses, and only
// the hub has the hub role.
class RestPoseGraph {
public:
    RestPoseGraph(const QString& hub, std::map<QString, RestPoseRole> roles, const std::set<RestPoseMove>& moves,
        const std::optional<RestPoseMove>& stretch);

    const QString& hub() const { return m_hub; }
    const std::map<QString, RestPoseRole>& roles() const { return m_roles; }
    const std::set<RestPoseMove>& moves() const { return m_moves; }
    // Played first when a night ends, if it starts where the cat lies.
    const std::optional<RestPoseMove>& stretch() const { return m_stretch; }

    std::optional<RestPoseRole> role(const QString& pose) const;
    bool contains(const QString& pose) const { return m_roles.contains(pose); }
    // Distinct targets of the moves from a pose, in name order.
    std::vector<QString> neighbours(const QString& pose) const;
    // The poses to visit after `from`, ending with `to`: the shortest route,
    // the first found on ties; empty when equal, none when unreachable.
    std::optional<std::vector<QString>> route(const QString& from, const QString& to) const;

    bool operator==(const RestPoseGraph&) const = default;

private:
    QString m_hub;
    std::map<QString, RestPoseRole> m_roles;
    std::set<RestPoseMove> m_moves;
    std::optional<RestPoseMove> m_stretch;
};

} // namespace nemi

#pragma once

#include "core/pet/ClosedRange.h"
#include "core/pet/RestPoseGraph.h"
#include "core/pet/SeededGenerator.h"

#include <QString>
#include <QTime>

#include <cstdint>
#include <map>
#include <optional>

namespace nemi {

// The night window, in seconds since local midnight; a night whose end is
// before its start runs across midnight.
struct DailyRhythm {
    double nightStarts = 79200;
    double nightEnds = 25200;

    bool isNight(double dayTime) const;
    // Seconds since midnight of a local time of day.
    static double dayTime(const QTime& time);

    bool operator==(const DailyRhythm&) const = default;
};

struct RestPoseSettings {
    // Stay in a chosen pose, by its role; 20...60 s for a role not listed.
    std::map<RestPoseRole, ClosedRange> stay = {{RestPoseRole::hub, {20, 60}}, {RestPoseRole::lying, {60, 180}},
        {RestPoseRole::drowsy, {60, 180}}, {RestPoseRole::sleep, {180, 600}}};
    // Pause in a pose the cat only passes through on a route.
    ClosedRange passing{8, 20};
    std::map<RestPoseRole, double> dayWeight = {{RestPoseRole::hub, 1}, {RestPoseRole::lying, 1},
        {RestPoseRole::drowsy, 1}, {RestPoseRole::sleep, 0.1}};
    std::map<RestPoseRole, double> nightWeight = {{RestPoseRole::hub, 0.4}, {RestPoseRole::lying, 0.8},
        {RestPoseRole::drowsy, 1.6}, {RestPoseRole::sleep, 3}};
    // Stays at night are longer by this factor (at least 1).
    std::map<RestPoseRole, double> nightStay = {{RestPoseRole::hub, 1.5}, {RestPoseRole::lying, 1.5},
        {RestPoseRole::drowsy, 1.5}, {RestPoseRole::sleep, 2}};
    DailyRhythm rhythm;
    // How long to wait for the cat to reach a pose before going on anyway.
    double arrivalLimit = 20;

    bool operator==(const RestPoseSettings&) const = default;
};

// Walks the rest-pose graph over time, one transition at a time: seldom to
// sleep by day, drowsy and sleeping poses with longer stays at night, and a
// stretch when the night ends. The time of day is passed in.
class RestPoseScheduler {
public:
    RestPoseScheduler(RestPoseGraph graph, RestPoseSettings settings, std::uint64_t seed);

    // Returns the pose to head for.
    const QString& step(double dt, double dayTime, bool arrived);
    // At rest in a pose at once (the hub for a pose the graph does not know).
    void settle(const QString& pose);

    const RestPoseGraph& graph() const { return m_graph; }
    RestPoseSettings& settings() { return m_settings; }
    const QString& pose() const { return m_pose; }
    const QString& destination() const { return m_destination; }
    std::optional<double> stayLeft() const { return m_stayLeft; }
    bool isPassingThrough() const { return m_pose != m_destination; }

private:
    double drawStay(const QString& pose, bool night);
    std::optional<QString> choose(bool night);

    RestPoseGraph m_graph;
    RestPoseSettings m_settings;
    QString m_pose;
    QString m_destination;
    std::optional<double> m_stayLeft;
    SeededGenerator m_rng;
    std::optional<bool> m_wasNight;
    bool m_waking = false;
    double m_onTheWay = 0;
};

} // namespace nemi

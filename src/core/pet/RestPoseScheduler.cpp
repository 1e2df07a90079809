#include "core/pet/RestPoseScheduler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nemi {

namespace {

constexpr std::uint64_t seedMix = 0x5EA7EDCA7ULL;

} // namespace

bool DailyRhythm::isNight(double dayTime) const
{
    double t = std::fmod(dayTime, 86400.0);
    if (t < 0)
        t += 86400;
    if (nightEnds < nightStarts)
        return t >= nightStarts || t < nightEnds;
    return nightStarts <= t && t < nightEnds;
}

double DailyRhythm::dayTime(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return time.hour() * 3600.0 + time.minute() * 60.0 + time.second() + time.msec() / 1000.0;
}

RestPoseScheduler::RestPoseScheduler(RestPoseGraph graph, RestPoseSettings settings, std::uint64_t seed)
    : m_graph(std::move(graph))
    , m_settings(std::move(settings))
    , m_pose(m_graph.hub())
    , m_destination(m_graph.hub())
    , m_rng(seed ^ seedMix)
{
}

double RestPoseScheduler::drawStay(const QString& pose, bool night)
{
    if (pose != m_destination)
        return m_rng.range(m_settings.passing);
    const RestPoseRole role = m_graph.role(pose).value_or(RestPoseRole::hub);
    const auto range = m_settings.stay.find(role);
    const ClosedRange stay = range == m_settings.stay.end() ? ClosedRange{20, 60} : range->second;
    double factor = 1;
    if (night) {
        const auto longer = m_settings.nightStay.find(role);
        factor = longer == m_settings.nightStay.end() ? 1 : std::max(longer->second, 1.0);
    }
    return m_rng.range(stay) * factor;
}

std::optional<QString> RestPoseScheduler::choose(bool night)
{
    std::vector<QString> candidates;
    for (const auto& entry : m_graph.roles()) {
        if (entry.first != m_pose && m_graph.route(m_pose, entry.first))
            candidates.push_back(entry.first);
    }
    if (candidates.empty())
        return std::nullopt;
    const auto& table = night ? m_settings.nightWeight : m_settings.dayWeight;
    std::vector<double> weights;
    double total = 0;
    for (const QString& candidate : candidates) {
        const auto found = table.find(*m_graph.role(candidate));
        const double weight = found == table.end() ? 1 : std::max(found->second, 0.0);
        weights.push_back(weight);
        total += weight;
    }
    if (!(total > 0))
        return candidates.front();
    double r = total * m_rng.unit();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        r -= weights[i];
        if (r < 0)
            return candidates[i];
    }
    return candidates.back();
}

const QString& RestPoseScheduler::step(double dt, double dayTime, bool arrived)
{
    const bool night = m_settings.rhythm.isNight(dayTime);
    if (m_wasNight == true && !night)
        m_waking = true;
    m_wasNight = night;
    const double d = dt > 0 ? dt : 0;

    if (!arrived && m_onTheWay < m_settings.arrivalLimit) {
        m_onTheWay += d;
        return m_pose;
    }
    if (!m_stayLeft)
        m_stayLeft = drawStay(m_pose, night);
    *m_stayLeft -= d;
    if (*m_stayLeft > 0)
        return m_pose;

    const auto& stretch = m_graph.stretch();
    if (m_waking && stretch && stretch->from == m_pose) {
        m_destination = stretch->to;
    } else if (m_pose == m_destination) {
        if (const auto next = choose(night))
            m_destination = *next;
    }
    m_waking = false;

    const auto route = m_graph.route(m_pose, m_destination);
    if (route && !route->empty()) {
        m_pose = route->front();
        m_stayLeft.reset();
        m_onTheWay = 0;
        return m_pose;
    }
    m_destination = m_pose;
    m_stayLeft = drawStay(m_pose, night);
    return m_pose;
}

void RestPoseScheduler::settle(const QString& pose)
{
    const QString& at = m_graph.contains(pose) ? pose : m_graph.hub();
    m_pose = at;
    m_destination = at;
    m_stayLeft.reset();
    m_onTheWay = 0;
}

} // namespace nemi

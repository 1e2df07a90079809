#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace nemi {

// How risky a call is, in four ordered levels compared by value. The device
// decides a tier of its own; the service's tier for a call only ever raises
// it, never lowers it.
enum class RiskTier {
    t0 = 0, // runs without approval
    t1 = 1, // runs without approval
    t2 = 2, // runs once the user approves, as the decision says
    t3 = 3, // blocked: never runs
};

// The tier stored as its number; nothing outside 0 to 3.
std::optional<RiskTier> riskTier(std::int64_t rawValue);
inline std::int64_t rawValue(RiskTier tier)
{
    return static_cast<std::int64_t>(tier);
}

// The service's risk name of a call, in any case: "t1" or "medium", "t2" or
// "high", "t3" or "blocked"; every other name (the empty one too) is t0, so
// a name we do not know never raises a tier.
RiskTier riskTierNamed(QStringView name);

} // namespace nemi

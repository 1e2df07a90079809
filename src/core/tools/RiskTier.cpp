#include "core/tools/RiskTier.h"

#include <QString>

namespace nemi {

std::optional<RiskTier> riskTier(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<RiskTier>(rawValue);
}

RiskTier riskTierNamed(QStringView name)
{
    const QString lowered = name.toString().toLower();
    if (lowered == u"t1" || lowered == u"medium") {
        return RiskTier::t1;
    }
    if (lowered == u"t2" || lowered == u"high") {
        return RiskTier::t2;
    }
    if (lowered == u"t3" || lowered == u"blocked") {
        return RiskTier::t3;
    }
    return RiskTier::t0;
}

} // namespace nemi

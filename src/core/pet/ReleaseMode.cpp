#include "core/pet/ReleaseMode.h"

namespace nemi {

QString rawValue(ReleaseMode value)
{
    switch (value) {
    case ReleaseMode::stay:
        return QStringLiteral("stay");
    case ReleaseMode::fall:
        return QStringLiteral("fall");
    case ReleaseMode::toss:
        return QStringLiteral("toss");
    }
    return {};
}

template <>
std::optional<ReleaseMode> fromRaw<ReleaseMode>(const QString& raw)
{
    if (raw == QLatin1String("stay"))
        return ReleaseMode::stay;
    if (raw == QLatin1String("fall"))
        return ReleaseMode::fall;
    if (raw == QLatin1String("toss"))
        return ReleaseMode::toss;
    return std::nullopt;
}

} // namespace nemi

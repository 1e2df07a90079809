#include "core/pet/SurfaceKind.h"

namespace nemi {

QString rawValue(SurfaceKind value)
{
    switch (value) {
    case SurfaceKind::floor:
        return QStringLiteral("floor");
    case SurfaceKind::perch:
        return QStringLiteral("perch");
    }
    return {};
}

template <>
std::optional<SurfaceKind> fromRaw<SurfaceKind>(const QString& raw)
{
    if (raw == QLatin1String("floor"))
        return SurfaceKind::floor;
    if (raw == QLatin1String("perch"))
        return SurfaceKind::perch;
    return std::nullopt;
}

} // namespace nemi

#include "core/pet/GaitKind.h"

namespace nemi {

QString rawValue(GaitKind value)
{
    switch (value) {
    case GaitKind::walk:
        return QStringLiteral("walk");
    case GaitKind::run:
        return QStringLiteral("run");
    }
    return {};
}

template <>
std::optional<GaitKind> fromRaw<GaitKind>(const QString& raw)
{
    if (raw == QLatin1String("walk"))
        return GaitKind::walk;
    if (raw == QLatin1String("run"))
        return GaitKind::run;
    return std::nullopt;
}

} // namespace nemi

#include "core/pet/PointerEventKind.h"

namespace nemi {

QString rawValue(PointerEventKind value)
{
    switch (value) {
    case PointerEventKind::down:
        return QStringLiteral("down");
    case PointerEventKind::up:
        return QStringLiteral("up");
    case PointerEventKind::drag:
        return QStringLiteral("drag");
    }
    return {};
}

template <>
std::optional<PointerEventKind> fromRaw<PointerEventKind>(const QString& raw)
{
    if (raw == QLatin1String("down"))
        return PointerEventKind::down;
    if (raw == QLatin1String("up"))
        return PointerEventKind::up;
    if (raw == QLatin1String("drag"))
        return PointerEventKind::drag;
    return std::nullopt;
}

} // namespace nemi

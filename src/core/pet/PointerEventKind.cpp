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

} // namespace nemi

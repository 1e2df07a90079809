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

} // namespace nemi

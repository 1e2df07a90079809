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

} // namespace nemi

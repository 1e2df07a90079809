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

} // namespace nemi

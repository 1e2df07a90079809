#include "core/cats/CatSource.h"

namespace nemi {

QString rawValue(CatSource source)
{
    return source == CatSource::preset ? QStringLiteral("preset") : QStringLiteral("generated");
}

} // namespace nemi

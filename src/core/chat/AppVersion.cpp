#include "core/chat/AppVersion.h"

namespace nemi {

QString AppVersion::text(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    if (!shortVersion || shortVersion->isEmpty()) {
        return QStringLiteral("Version unknown");
    }
    if (build && !build->isEmpty()) {
        return QStringLiteral("Version ") + *shortVersion + QStringLiteral(" (") + *build + u')';
    }
    return QStringLiteral("Version ") + *shortVersion;
}

} // namespace nemi

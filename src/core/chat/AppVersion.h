#pragma once

#include <QString>

#include <optional>

namespace nemi {

// The version line the settings show.
struct AppVersion {
    // "Version 1.2 (34)", "Version 1.2" without a build, "Version unknown"
    // without a version.
    static QString text(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
};

} // namespace nemi

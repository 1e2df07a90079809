#pragma once

#include "core/RawValue.h"
#include "core/design/ColorScheme.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

class SettingsStore;

// Whether the app's windows follow the desktop's scheme or keep their own.
enum class AppearanceChoice {
    system,
    light,
    dark,
};

QString rawValue(AppearanceChoice choice);

template <>
inline constexpr std::array allCases<AppearanceChoice> = {
    AppearanceChoice::system,
    AppearanceChoice::light,
    AppearanceChoice::dark,
};

// The scheme the app draws in whatever the desktop says; none follows the desktop.
std::optional<ColorScheme> schemeOverride(AppearanceChoice choice);

// The stored choice. The model writes it back under the same key.
class AppearancePreference {
public:
    static const QString kKey;

    explicit AppearancePreference(SettingsStore& defaults) : defaults_(&defaults) {}

    SettingsStore& defaults() const { return *defaults_; }
    // Anything but a known raw value, or nothing stored, is `system`.
    AppearanceChoice choice() const;

private:
    SettingsStore* defaults_;
};

} // namespace nemi

#include "model/AppearanceChoice.h"

#include "platform/SettingsStore.h"

namespace nemi {

const QString AppearancePreference::kKey = QStringLiteral("nemi.appearance");

QString rawValue(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::system:
        return QStringLiteral("system");
    case AppearanceChoice::light:
        return QStringLiteral("light");
    case AppearanceChoice::dark:
        return QStringLiteral("dark");
    }
    return {};
}

std::optional<ColorScheme> schemeOverride(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::system:
        return std::nullopt;
    case AppearanceChoice::light:
        return ColorScheme::light;
    case AppearanceChoice::dark:
        return ColorScheme::dark;
    }
    return std::nullopt;
}

AppearanceChoice AppearancePreference::choice() const
{
    return fromRaw<AppearanceChoice>(defaults_->value(kKey).toString()).value_or(AppearanceChoice::system);
}

} // namespace nemi

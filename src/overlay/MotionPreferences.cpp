#include "overlay/MotionPreferences.h"

#include "platform/UserSettings.h"

namespace nemi {

MotionPreferences::MotionPreferences(SettingsStore& defaults)
    : defaults_(&defaults)
    , hopsAround_(UserSettings::hopAround.read(defaults))
{
    watch_ = QObject::connect(defaults_, &SettingsStore::changed, [this](const QString& key) {
        if (UserSettings::hopAround.is(key)) {
            hopsAround_ = UserSettings::hopAround.read(*defaults_);
        }
    });
}

MotionPreferences::~MotionPreferences()
{
    QObject::disconnect(watch_);
}

CatSize MotionPreferences::catSize() const
{
    return UserSettings::catSize.read(*defaults_);
}

MotionSettings MotionPreferences::motionSettings() const
{
    return {UserSettings::tossCat.read(*defaults_), UserSettings::roams.read(*defaults_)};
}

} // namespace nemi

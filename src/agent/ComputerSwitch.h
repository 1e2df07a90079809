#pragma once

#include "platform/UserSettings.h"

#include <QString>

#include <functional>

namespace nemi {

// Whether computer use is switched on, and how to switch it on. The session
// starts with the stored setting; start-up may replace both with the model's
// own, which keeps the same setting.
struct ComputerSwitch {
    std::function<bool()> isEnabled = [] { return false; };
    std::function<void()> allow = [] {};

    // The switch kept in the user's settings; the store must outlive it.
    static ComputerSwitch stored(SettingsStore& defaults)
    {
        return ComputerSwitch{
            .isEnabled = [&defaults] { return UserSettings::computerControlEnabled.read(defaults); },
            .allow = [&defaults] { UserSettings::computerControlEnabled.write(defaults, true); },
        };
    }
};

} // namespace nemi

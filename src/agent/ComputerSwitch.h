#pragma once

#include "platform/SettingsStore.h"

#include <QString>

#include <functional>

namespace nemi {

// Whether computer use is switched on, and how to switch it on. The session
// starts with the stored setting; start-up may replace both with the model's
// own, which keeps the same setting.
struct ComputerSwitch {
    static inline const QString settingKey = QStringLiteral("computerControlEnabled");

    std::function<bool()> isEnabled = [] { return false; };
    std::function<void()> allow = [] {};

    // The switch kept under settingKey; the store must outlive it.
    static ComputerSwitch stored(SettingsStore& defaults)
    {
        return ComputerSwitch{
            .isEnabled = [&defaults] { return defaults.value(settingKey).toBool(); },
            .allow = [&defaults] { defaults.setValue(settingKey, true); },
        };
    }
};

} // namespace nemi

#pragma once

#include "core/pet/CatSize.h"
#include "overlay/MotionTuning.h"

#include <QString>

namespace nemi {

class SettingsStore;

// The user's motion settings as the overlay reads them.
class MotionPreferences {
public:
    explicit MotionPreferences(SettingsStore& defaults) : defaults_(&defaults) {}

    SettingsStore& defaults() const { return *defaults_; }

    // "catSize": a size's name, else its multiplier to the nearest size;
    // regular when nothing is stored.
    CatSize catSize() const;
    // A stored on/off setting; one never stored is off.
    bool flag(const QString& key) const;
    // "tossCat" and "roams".
    MotionSettings motionSettings() const;

private:
    SettingsStore* defaults_;
};

} // namespace nemi

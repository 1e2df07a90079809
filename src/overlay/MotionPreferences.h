#pragma once

#include "core/pet/CatSize.h"
#include "overlay/MotionTuning.h"

#include <QMetaObject>
#include <QString>

namespace nemi {

class SettingsStore;

// The user's motion settings as the overlay reads them.
class MotionPreferences {
public:
    explicit MotionPreferences(SettingsStore& defaults);
    MotionPreferences(const MotionPreferences&) = delete;
    MotionPreferences& operator=(const MotionPreferences&) = delete;
    ~MotionPreferences();

    SettingsStore& defaults() const { return *defaults_; }

    // "catSize": a size's name, else its multiplier to the nearest size;
    // regular when nothing is stored.
    CatSize catSize() const;
    // A stored on/off setting; one never stored is off.
    bool flag(const QString& key) const;
    // "tossCat" and "roams".
    MotionSettings motionSettings() const;
    // "hopAround". Every frame asks for it, so it is kept and read again
    // only when the store reports a change.
    bool hopsAround() const { return hopsAround_; }

private:
    SettingsStore* defaults_;
    bool hopsAround_ = false;
    QMetaObject::Connection watch_;
};

} // namespace nemi

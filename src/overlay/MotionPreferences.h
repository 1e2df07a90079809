#pragma once

#include "core/pet/CatSize.h"
#include "overlay/MotionTuning.h"

#include <QMetaObject>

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

    CatSize catSize() const;
    MotionSettings motionSettings() const;
    // Every frame asks for it, so it is kept and read again only when the
    // store reports a change.
    bool hopsAround() const { return hopsAround_; }

private:
    SettingsStore* defaults_;
    bool hopsAround_ = false;
    QMetaObject::Connection watch_;
};

} // namespace nemi

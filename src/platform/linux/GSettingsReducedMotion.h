#pragma once

#include "platform/ReducedMotion.h"

typedef struct _GSettings GSettings;

namespace nemi {

// Follows the desktop's "enable animations" setting
// (org.gnome.desktop.interface enable-animations): animations switched off
// means reduced motion. Without that schema, motion is never reduced. The
// value is kept and updated when GSettings says it changed: the desktop cat
// asks every frame, and a GSettings read each time kept a resting program
// busy. Main thread only (the change arrives through its main loop).
class GSettingsReducedMotion final : public ReducedMotion {
public:
    GSettingsReducedMotion();
    GSettingsReducedMotion(const GSettingsReducedMotion&) = delete;
    GSettingsReducedMotion& operator=(const GSettingsReducedMotion&) = delete;
    ~GSettingsReducedMotion() override;

    bool reducesMotion() const override { return reduces_; }

private:
    static void animationsChanged(GSettings* settings, const char* key, void* self);
    void read();

    GSettings* settings_ = nullptr;
    bool reduces_ = false;
};

} // namespace nemi

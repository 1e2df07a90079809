#pragma once

#include "platform/ReducedMotion.h"

typedef struct _GSettings GSettings;

namespace nemi {

// Follows the desktop's "enable animations" setting
// (org.gnome.desktop.interface enable-animations): animations switched off
// means reduced motion. Without that schema, motion is never reduced.
class GSettingsReducedMotion final : public ReducedMotion {
public:
    GSettingsReducedMotion();
    GSettingsReducedMotion(const GSettingsReducedMotion&) = delete;
    GSettingsReducedMotion& operator=(const GSettingsReducedMotion&) = delete;
    ~GSettingsReducedMotion() override;

    bool reducesMotion() const override;

private:
    GSettings* settings_ = nullptr;
};

} // namespace nemi

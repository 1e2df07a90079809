#include "platform/linux/GSettingsReducedMotion.h"

#include "platform/linux/GSettingsKey.h"

#include <gio/gio.h>

namespace nemi {

namespace {

constexpr const char* animationsKey = "enable-animations";

} // namespace

GSettingsReducedMotion::GSettingsReducedMotion()
    : settings_(openGSettings("org.gnome.desktop.interface", animationsKey))
{
}

GSettingsReducedMotion::~GSettingsReducedMotion()
{
    if (settings_) {
        g_object_unref(settings_);
    }
}

bool GSettingsReducedMotion::reducesMotion() const
{
    return settings_ && !g_settings_get_boolean(settings_, animationsKey);
}

} // namespace nemi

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
    if (!settings_) {
        return;
    }
    // GSettings says a key changed only once it was read with a handler
    // connected, so the first read comes after the connection.
    g_signal_connect(
        settings_, "changed::enable-animations", G_CALLBACK(&GSettingsReducedMotion::animationsChanged), this);
    read();
}

GSettingsReducedMotion::~GSettingsReducedMotion()
{
    if (settings_) {
        g_signal_handlers_disconnect_by_data(settings_, this);
        g_object_unref(settings_);
    }
}

void GSettingsReducedMotion::animationsChanged(GSettings*, const char*, void* self)
{
    static_cast<GSettingsReducedMotion*>(self)->read();
}

void GSettingsReducedMotion::read()
{
    reduces_ = !g_settings_get_boolean(settings_, animationsKey);
}

} // namespace nemi

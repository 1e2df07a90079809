#include "platform/linux/GSettingsReducedMotion.h"

#include <gio/gio.h>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(GSettingsReducedMotion, FollowsTheDesktopsAnimationSwitchAsItChanges)
{
    // The in-memory backend keeps the developer's own settings untouched.
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr;
    if (!schema) {
        GTEST_SKIP() << "The desktop interface schema is not installed.";
    }
    g_settings_schema_unref(schema);

    GSettings* desktop = g_settings_new("org.gnome.desktop.interface");
    GSettingsReducedMotion reduced;

    g_settings_set_boolean(desktop, "enable-animations", TRUE);
    EXPECT_FALSE(reduced.reducesMotion());
    g_settings_set_boolean(desktop, "enable-animations", FALSE);
    EXPECT_TRUE(reduced.reducesMotion());
    g_settings_set_boolean(desktop, "enable-animations", TRUE);
    EXPECT_FALSE(reduced.reducesMotion());

    g_object_unref(desktop);
}

} // namespace
} // namespace nemi

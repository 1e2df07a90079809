#include "ui/design/GlassEnvironment.h"

#include "platform/AccessibilitySettings.h"

#include <QVariant>
#include <QWidget>

namespace nemi {

namespace {

constexpr const char* overrideProperty = "nemiGlassModeOverride";
constexpr const char* surfaceProperty = "nemiGlassSurface";

} // namespace

void setGlassModeOverride(QWidget& widget, std::optional<NemiGlassMode> mode)
{
    widget.setProperty(overrideProperty, mode ? QVariant(static_cast<int>(*mode)) : QVariant());
    widget.update();
}

void markAsGlassSurface(QWidget& widget)
{
    widget.setProperty(surfaceProperty, true);
}

NemiGlassEnvironment glassEnvironment(const QWidget& widget, const AccessibilitySettings& accessibility)
{
    NemiGlassEnvironment environment;
    environment.reduceTransparency = accessibility.reducesTransparency();
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (!environment.override) {
            const QVariant mode = w->property(overrideProperty);
            if (mode.isValid()) {
                environment.override = static_cast<NemiGlassMode>(mode.toInt());
            }
        }
        if (w != &widget && w->property(surfaceProperty).toBool()) {
            environment.onGlass = true;
        }
    }
    return environment;
}

} // namespace nemi

#pragma once

#include "core/design/NemiGlass.h"

#include <optional>

class QWidget;

namespace nemi {

class AccessibilitySettings;

// Surfaces find their look in the widget tree, as views find theirs in their
// surroundings: a look forced on a widget holds for it and everything inside
// it, and a widget that is a surface puts its contents on glass.
void setGlassModeOverride(QWidget& widget, std::optional<NemiGlassMode> mode);
void markAsGlassSurface(QWidget& widget);

NemiGlassEnvironment glassEnvironment(const QWidget& widget, const AccessibilitySettings& accessibility);

} // namespace nemi

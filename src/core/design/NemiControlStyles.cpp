#include "core/design/NemiControlStyles.h"

namespace nemi {

NemiSwitchLook switchLook(bool on, bool enabled, bool increasedContrast)
{
    NemiSwitchLook look;
    look.opacity = enabled ? 1.0 : disabledOpacity;
    if (on) {
        look.trackFill = NemiPalette::toggleOn;
        look.knobFill = NemiPalette::onBrandFill;
        look.knobShadow = NemiElevationSpec{{0, 0, 0, 0.18}, 2, 1};
        return look;
    }
    look.borderOpacity = increasedContrast ? 1.0 : 0.85;
    return look;
}

NemiPalette segmentLabelColor(bool selected)
{
    return selected ? NemiPalette::onBrandFill : NemiPalette::inkSecondary;
}

NemiSidebarRowLook sidebarRowLook(bool selected, bool hovered, bool pressed, bool enabled)
{
    using B = NemiSidebarRowLook::Background;
    const double opacity = enabled ? 1.0 : disabledOpacity;
    if (selected) {
        return {B::selected, NemiPalette::onBrandFill, opacity};
    }
    return {hovered || pressed ? B::sunken : B::none, NemiPalette::ink, opacity};
}

NemiPressLook pressLook(bool pressed, bool reducesMotion, double shrunkScale)
{
    if (!pressed) {
        return {};
    }
    return {reducesMotion ? 1.0 : shrunkScale, pressedOpacity};
}

} // namespace nemi

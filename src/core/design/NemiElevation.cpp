#include "core/design/NemiElevation.h"

namespace nemi {

NemiElevationSpec elevationSpec(NemiElevation level, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    const auto shade = [dark](double lightOpacity, double darkOpacity) {
        return NemiRGBA::hexOrMagenta(dark ? u"#000000" : u"#1D2B4F").withAlpha(dark ? darkOpacity : lightOpacity);
    };
    switch (level) {
    case NemiElevation::e1:
        return {shade(0.10, 0.30), 6, 2};
    case NemiElevation::e2:
        return {shade(0.14, 0.40), 16, 6};
    case NemiElevation::e3:
        return {shade(0.20, 0.50), 32, 14};
    case NemiElevation::primaryGlow:
        return {NemiRGBA::hexOrMagenta(dark ? u"#2268E8" : u"#1C65E3").withAlpha(dark ? 0.45 : 0.40), 14, 6};
    }
    return {};
}

} // namespace nemi

#include "core/design/NemiPalette.h"

#include <utility>

namespace nemi {

namespace {

struct Swatch {
    const char16_t* name;
    const char16_t* light;
    const char16_t* dark;
};

// In case order.
constexpr std::array<Swatch, 25> swatches = {{
    {u"bg", u"#F3F8FF", u"#0F1B38"},
    {u"bgElevated", u"#FFFFFF", u"#18284F"},
    {u"bgSunken", u"#E8F1FF", u"#0A1329"},
    {u"hairline", u"#3264BE24", u"#FFFFFF24"},
    {u"scrim", u"#1D2B4F66", u"#00000099"},
    {u"ink", u"#1D2B4F", u"#EAF2FF"},
    {u"inkSecondary", u"#44577F", u"#A9BCE3"},
    {u"onBrandFill", u"#FFFFFF", u"#FFFFFF"},
    {u"onDeepFill", u"#FFFFFF", u"#FFFFFF"},
    {u"onAccent", u"#1D2B4F", u"#0F1B38"},
    {u"brandFill", u"#1C65E3", u"#2268E8"},
    {u"brandText", u"#1A5FD6", u"#7DB8FF"},
    {u"deepFill", u"#27408F", u"#4A66CE"},
    {u"deepText", u"#27408F", u"#A9B9FF"},
    {u"focusRing", u"#1C65E3", u"#7DB8FF"},
    {u"tangerine", u"#FF7A1A", u"#FFA24D"},
    {u"sunshine", u"#FFCB1F", u"#FFD65C"},
    {u"mint", u"#2FE0C0", u"#5FE3C0"},
    {u"sky", u"#33AFFF", u"#7CC9FF"},
    {u"success", u"#07763A", u"#57DE93"},
    {u"warning", u"#9C5200", u"#FFC15A"},
    {u"danger", u"#C71338", u"#FF7088"},
    {u"info", u"#0A62B8", u"#7CC9FF"},
    {u"dangerFill", u"#D6143C", u"#C42642"},
    {u"toggleOn", u"#1C65E3", u"#3B82F0"},
}};

using Parsed = std::array<std::pair<NemiRGBA, NemiRGBA>, 25>;

const Parsed& parsed()
{
    // Parsed once per process; the compiler guards the first use.
    static const Parsed table = [] {
        Parsed out;
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            out[i] = {NemiRGBA::hexOrMagenta(swatches[i].light), NemiRGBA::hexOrMagenta(swatches[i].dark)};
        }
        return out;
    }();
    return table;
}

} // namespace

QString rawValue(NemiPalette colour)
{
    return QString::fromUtf16(swatches[static_cast<std::size_t>(colour)].name);
}

NemiRGBA paletteColor(NemiPalette colour, ColorScheme scheme)
{
    const auto& pair = parsed()[static_cast<std::size_t>(colour)];
    return scheme == ColorScheme::dark ? pair.second : pair.first;
}

} // namespace nemi

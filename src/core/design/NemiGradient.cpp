#include "core/design/NemiGradient.h"

namespace nemi {

namespace {

using Stop = NemiGradientStop;

constexpr Stop sunset[] = {{0.0, u"#FFB400", u"#FFA24D"}, {0.4, u"#FF3D86", u"#FF5C9A"}, {1.0, u"#6A2BFF", u"#7B4AF0"}};
constexpr Stop dawn[] = {{0.0, u"#8FCBFF", u"#7DB8FF"}, {0.5, u"#4D9DF6", u"#4A8DF0"}, {1.0, u"#1F66E4", u"#2F56C8"}};
constexpr Stop brandPill[] = {{0.0, u"#2268E5", u"#266CEA"}, {1.0, u"#1555C4", u"#1A5ACB"}};
constexpr Stop deepPill[] = {{0.0, u"#3250B0", u"#5470D6"}, {1.0, u"#223A8A", u"#3C58BA"}};
constexpr Stop selected[] = {{0.0, u"#1C65E3", u"#2268E8"}, {1.0, u"#27408F", u"#4A66CE"}};
constexpr Stop mintySky[] = {{0.0, u"#7DF2D6", u"#3FBFA0"}, {1.0, u"#6CCBFF", u"#4FA5D9"}};
constexpr Stop peachFizz[] = {{0.0, u"#FFE08A", u"#E8A070"}, {1.0, u"#FF9C7A", u"#D9707A"}};
constexpr Stop backgroundSoft[] = {{0.0, u"#F3F8FF", u"#0F1B38"}, {1.0, u"#E3EFFF", u"#0A1329"}};
constexpr Stop catStage[] = {{0.0, u"#E1EEFF", u"#0F1B38"}, {1.0, u"#C9DFFF", u"#0A1329"}};

struct Entry {
    const char16_t* name;
    std::span<const Stop> stops;
};

// In case order.
constexpr std::array<Entry, 9> entries = {{
    {u"sunset", sunset},
    {u"dawn", dawn},
    {u"brandPill", brandPill},
    {u"deepPill", deepPill},
    {u"selected", selected},
    {u"mintySky", mintySky},
    {u"peachFizz", peachFizz},
    {u"backgroundSoft", backgroundSoft},
    {u"catStage", catStage},
}};

} // namespace

QString rawValue(NemiGradient gradient)
{
    return QString::fromUtf16(entries[static_cast<std::size_t>(gradient)].name);
}

std::span<const NemiGradientStop> gradientStops(NemiGradient gradient)
{
    return entries[static_cast<std::size_t>(gradient)].stops;
}

std::vector<NemiColorStop> gradientColors(NemiGradient gradient, ColorScheme scheme)
{
    std::vector<NemiColorStop> out;
    for (const Stop& stop : gradientStops(gradient)) {
        out.push_back({stop.offset, NemiRGBA::hexOrMagenta(scheme == ColorScheme::dark ? stop.dark : stop.light)});
    }
    return out;
}

std::array<NemiRGBA, 4> blobColors(ColorScheme scheme)
{
    constexpr std::array<const char16_t*, 4> light = {u"#6AB6FB", u"#8FCBFF", u"#8AA2FF", u"#9BE3FF"};
    constexpr std::array<const char16_t*, 4> dark = {u"#3B86E6", u"#4FA5F0", u"#6A7CF0", u"#3FB5D9"};
    const auto& list = scheme == ColorScheme::dark ? dark : light;
    std::array<NemiRGBA, 4> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        out[i] = NemiRGBA::hexOrMagenta(list[i]);
    }
    return out;
}

} // namespace nemi

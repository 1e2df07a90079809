#include "core/design/NemiTextStyle.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

struct Row {
    const char16_t* name;
    double regular;
    double alternate;
    NemiFontWeight weight;
    double tracking;
    double lineFactor;
};

using W = NemiFontWeight;

// In case order.
constexpr std::array<Row, 10> styleRows = {{
    {u"display", 40, 44, W::heavy, -0.5, 1.05},
    {u"largeTitle", 30, 34, W::heavy, -0.4, 1.10},
    {u"title", 22, 26, W::bold, -0.2, 1.15},
    {u"headline", 17, 20, W::bold, 0, 1.20},
    {u"body", 15, 17, W::medium, 0, 1.40},
    {u"callout", 14, 16, W::medium, 0, 1.35},
    {u"caption", 12, 13, W::semibold, 0.1, 1.30},
    {u"micro", 12, 11, W::bold, 0.2, 1.20},
    {u"overline", 12, 13, W::heavy, 1.4, 1.20},
    {u"mono", 12, 14, W::regular, 0, 1.40},
}};

const Row& rowOf(NemiTextStyle style)
{
    return styleRows[static_cast<std::size_t>(style)];
}

} // namespace

QString rawValue(NemiTextStyle style)
{
    return QString::fromUtf16(rowOf(style).name);
}

NemiTextStyleSpec textStyleSpec(NemiTextStyle style, NemiPlatform platform)
{
    const Row& row = rowOf(style);
    return {platform == NemiPlatform::regular ? row.regular : row.alternate, row.weight, row.tracking, row.lineFactor};
}

NemiTypeSetting typeSetting(NemiTextStyle style, std::optional<NemiFontWeight> weight, double textScale)
{
    const NemiTextStyleSpec spec = textStyleSpec(style);
    const double scale = std::isfinite(textScale) && textScale > 0 ? textScale : 1.0;
    const double size = spec.size * scale;
    return {size, weight.value_or(spec.weight), spec.tracking, std::max(0.0, (spec.lineFactor - 1.2) * size),
        style == NemiTextStyle::mono, style == NemiTextStyle::overline};
}

} // namespace nemi

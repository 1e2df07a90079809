#include "ui/design/NemiColors.h"

namespace nemi {

QColor toQColor(const NemiRGBA& color)
{
    return QColor::fromRgbF(static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
        static_cast<float>(color.a));
}

QColor toQColor(NemiPalette colour, ColorScheme scheme, double opacity)
{
    const NemiRGBA value = paletteColor(colour, scheme);
    return toQColor(value.withAlpha(value.a * opacity));
}

QLinearGradient linearGradient(NemiGradient gradient, ColorScheme scheme, QPointF start, QPointF end)
{
    QLinearGradient out(start, end);
    for (const NemiColorStop& stop : gradientColors(gradient, scheme)) {
        out.setColorAt(stop.offset, toQColor(stop.color));
    }
    return out;
}

} // namespace nemi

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

QColor mixColors(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
        lerp(from.alphaF(), to.alphaF()));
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

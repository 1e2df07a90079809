#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <cstdlib>
#include <ostream>

namespace nemi::test {

// The colour of the picture at a point, as a person would see it (opaque
// pictures: straight from the pixel).
inline QColor pixelAt(const QImage& image, QPointF point)
{
    return image.pixelColor(static_cast<int>(point.x()), static_cast<int>(point.y()));
}

// Whether two colours differ by at most tolerance in every channel.
inline bool closeTo(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// What a colour at some opacity over a background shows.
inline QColor blend(const QColor& over, const QColor& under, double opacity)
{
    const auto mix = [opacity](int top, int bottom) { return static_cast<int>(bottom + (top - bottom) * opacity + 0.5); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

} // namespace nemi::test

inline std::ostream& operator<<(std::ostream& out, const QColor& color)
{
    return out << color.name().toStdString();
}

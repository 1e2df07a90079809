#pragma once

#include <QRegion>

namespace nemi {

// A widget inside an overlay view that draws only part of its rectangle, such
// as the cat's picture. Where the desktop cannot blend translucent windows,
// the overlay window is cut to these parts; a widget without this shape
// counts whole. The widget tells its overlay view when the shape changed.
class DrawnShape {
public:
    virtual ~DrawnShape() = default;
    // In the widget's own coordinates.
    virtual QRegion drawnShape() const = 0;
};

} // namespace nemi

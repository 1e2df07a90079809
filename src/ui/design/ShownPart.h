#pragma once

#include <QRect>

class QWidget;

namespace nemi {

// What of a widget its ancestors leave within its window, in its own
// coordinates: where it can be seen, and so all of it that need be drawn,
// however tall it is. Nothing while it is hidden.
QRect shownPart(const QWidget& widget);

} // namespace nemi

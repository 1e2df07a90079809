#include "overlay/DesktopPointer.h"

#include "overlay/ScreenMapping.h"

#include <QCursor>

namespace nemi {

Vec2 desktopPointerLocation()
{
    return ScreenMapping::toDesktop(QPointF(QCursor::pos()), ScreenMapping::primaryHeight());
}

} // namespace nemi

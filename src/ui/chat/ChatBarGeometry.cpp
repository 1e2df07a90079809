#include "ui/chat/ChatBarGeometry.h"

#include "core/design/NemiElevation.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/SurfacePainter.h"

#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QRect>

namespace nemi {

QRegion chatBarRegionOf(const QPainterPath& path)
{
    return QRegion(path.toFillPolygon().toPolygon());
}

QMargins chatBarShadowReach(ColorScheme scheme)
{
    return surfaceOverdraw(elevationSpec(NemiElevation::e3, scheme)).toMargins() + QMargins(1, 1, 1, 1);
}

void chatBarPlaceButton(NemiPillButton& button, QPoint bottomRight)
{
    const QSize frame = button.frameSizeHint();
    const QRect at(bottomRight - QPoint(frame.width(), frame.height()), frame);
    button.setGeometry(at.marginsAdded(button.overdrawMargins()));
}

} // namespace nemi

#include "app/AppIcon.h"

#include "ui/design/NemiMarkRenderer.h"

#include <QPixmap>

namespace nemi {

QImage AppIcon::make(double side, double devicePixelRatio)
{
    return NemiMarkRenderer::render(NemiExpression::happy, side, devicePixelRatio);
}

QIcon AppIcon::icon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(make(side)));
    }
    return icon;
}

} // namespace nemi

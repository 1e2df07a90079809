#include "ui/design/ShownPart.h"

#include <QWidget>

namespace nemi {

QRect shownPart(const QWidget& widget)
{
    if (!widget.isVisible()) {
        return {};
    }
    QRect shown = widget.rect();
    QPoint offset;
    for (const QWidget* at = &widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
        offset += at->pos();
        shown &= at->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

} // namespace nemi

#include "ui/design/NemiSymbol.h"

#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/SymbolCatalog.h"

#include <QPainter>

#include <cmath>

namespace nemi {

NemiSymbol::NemiSymbol(const DesignContext& design, QString name, double side, NemiPalette colour, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , name_(std::move(name))
    , side_(side)
    , colour_(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    design.repaintOnSchemeChange(*this);
}

QSize NemiSymbol::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(side_));
    return {side, side};
}

void NemiSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(0, 0, side_, side_);
    box.moveCenter(QRectF(rect()).center());
    SymbolCatalog::paint(painter, name_, box, toQColor(colour_, design_.scheme()));
}

} // namespace nemi

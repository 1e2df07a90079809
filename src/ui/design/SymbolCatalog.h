#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QStringList>
#include <QStringView>

class QPainter;

namespace nemi {

// The symbols the app's screens name ("cat.fill", "eye.slash.fill", ...),
// drawn as the app's own glyphs so that they look the same on every desktop,
// icon theme or none.
namespace SymbolCatalog {

bool contains(QStringView name);
// Every symbol, in name order.
QStringList names();

// Draws the symbol in the square of the box's shorter side, centred; an
// unknown name draws nothing.
void paint(QPainter& painter, QStringView name, const QRectF& box, const QColor& color);

// The symbol as an icon for menus and buttons of the platform's own, in the
// sizes they ask for.
QIcon icon(QStringView name, const QColor& color);

} // namespace SymbolCatalog

} // namespace nemi

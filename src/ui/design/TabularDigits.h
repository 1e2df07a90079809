#pragma once

#include <QPointF>
#include <QString>

class QFontMetricsF;
class QPainter;

namespace nemi {

// Text whose digits each take the room of the widest digit, so that a
// number that counts keeps its width and what follows it stays still. The
// faces' own tabular figures cannot be switched on from here.
double tabularWidth(const QFontMetricsF& metrics, const QString& text);
// Draws the text in the painter's font, starting at the baseline point.
void drawTabular(QPainter& painter, QPointF baselineStart, const QString& text);

} // namespace nemi

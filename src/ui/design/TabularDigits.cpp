#include "ui/design/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace nemi {

namespace {

double digitCell(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    }
    return widest;
}

// Walks the text as runs of other characters, set as the face sets them,
// and single digits, each centred in its cell: piece hears where each piece
// starts, its text and how far in a digit sits in its cell. Gives the width.
template <typename Piece>
double walk(const QFontMetricsF& metrics, const QString& text, Piece piece)
{
    const double cell = digitCell(metrics);
    double x = 0;
    qsizetype runStart = 0;
    const auto endRun = [&](qsizetype end) {
        if (end > runStart) {
            const QString run = text.mid(runStart, end - runStart);
            const double advance = metrics.horizontalAdvance(run);
            piece(x, run, 0.0);
            x += advance;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isDigit()) {
            continue;
        }
        endRun(i);
        const QString digit(text[i]);
        piece(x, digit, (cell - metrics.horizontalAdvance(digit)) / 2);
        x += cell;
        runStart = i + 1;
    }
    endRun(text.size());
    return x;
}

} // namespace

double tabularWidth(const QFontMetricsF& metrics, const QString& text)
{
    return walk(metrics, text, [](double, const QString&, double) {});
}

void drawTabular(QPainter& painter, QPointF baselineStart, const QString& text)
{
    walk(QFontMetricsF(painter.font()), text, [&](double x, const QString& piece, double inset) {
        painter.drawText(baselineStart + QPointF(x + inset, 0), piece);
    });
}

} // namespace nemi

#pragma once

#include "core/design/NemiTextStyle.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace nemi {

// A text set in one of the design's styles: its face, tracking and the
// space its style adds between lines.
class StyledText {
public:
    StyledText() = default;
    StyledText(QString text, const NemiTypeSetting& setting);

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }

    // On one line.
    QSizeF naturalSize() const;
    // Wrapped at word boundaries into lines of at most width.
    QSizeF wrappedSize(double width) const;

    // The same text at a fraction of its size, for labels that must fit.
    StyledText scaled(double factor) const;
    // The same text cut to what fits in that many lines of that width, its
    // last line ending in "…" when more would follow.
    StyledText limited(double width, int lines) const;
    // A one-line label for that width: shrunk as far as it needs, down to the
    // smallest scale; drawn into the width, what still does not fit ends in "…".
    StyledText fitted(double width, double minimumScaleFactor) const;

    // Draws within rect, centred vertically; wrapped texts break into lines,
    // the others stay on one line and are cut with "…" where elide says
    // when they do not fit.
    void draw(QPainter& painter, const QRectF& rect, const QColor& color, Qt::Alignment horizontal, bool wraps,
        Qt::TextElideMode elide = Qt::ElideRight) const;

private:
    QString text_;
    NemiTypeSetting setting_;
    QFont font_;
};

} // namespace nemi

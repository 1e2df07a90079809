#include "ui/design/StyledText.h"

#include "ui/design/NemiFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nemi {

namespace {

struct Lines {
    std::vector<QTextLine> lines;
    QSizeF size;
};

// Wide enough for any one line.
constexpr double unbounded = 1e6;

// The design's face draws a middle dot ("Comes with Nemi · pops up") without
// any width of its own, over the space that follows it; its fallback face
// draws the dot in its place.
void placeMiddleDots(QTextLayout& layout, const QFont& font)
{
    const QStringList families = font.families();
    const QString& text = layout.text();
    if (families.size() < 2 || !text.contains(QChar(0x00B7))) {
        return;
    }
    QList<QTextLayout::FormatRange> dots;
    for (qsizetype at = text.indexOf(QChar(0x00B7)); at >= 0; at = text.indexOf(QChar(0x00B7), at + 1)) {
        QTextLayout::FormatRange dot{.start = static_cast<int>(at), .length = 1, .format = {}};
        QFont fallback = font;
        fallback.setFamilies({families.back()});
        dot.format.setFont(fallback);
        dots.append(dot);
    }
    if (!dots.isEmpty()) {
        layout.setFormats(dots);
    }
}

// Lays the text out in lines of at most width (none: one line), spaced by the
// style's extra line spacing.
Lines layOut(QTextLayout& layout, double width, double lineSpacing, Qt::Alignment horizontal)
{
    placeMiddleDots(layout, layout.font());
    QTextOption option(width > 0 ? horizontal : Qt::AlignLeft);
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    Lines out;
    double y = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width > 0 ? width : unbounded);
        if (!out.lines.empty()) {
            y += lineSpacing;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        out.lines.push_back(line);
    }
    layout.endLayout();
    out.size = QSizeF(std::ceil(widest), std::ceil(y));
    return out;
}

} // namespace

StyledText::StyledText(QString text, const NemiTypeSetting& setting)
    : text_(std::move(text))
    , setting_(setting)
    , font_(nemiFont(setting))
{
}

QSizeF StyledText::naturalSize() const
{
    QTextLayout layout(text_, font_);
    return layOut(layout, 0, setting_.lineSpacing, Qt::AlignLeft).size;
}

QSizeF StyledText::wrappedSize(double width) const
{
    QTextLayout layout(text_, font_);
    return layOut(layout, std::max(1.0, width), setting_.lineSpacing, Qt::AlignLeft).size;
}

StyledText StyledText::scaled(double factor) const
{
    NemiTypeSetting setting = setting_;
    setting.size *= factor;
    setting.lineSpacing *= factor;
    return StyledText(text_, setting);
}

StyledText StyledText::limited(double width, int lines) const
{
    QTextLayout layout(text_, font_);
    const Lines laid = layOut(layout, std::max(1.0, width), setting_.lineSpacing, Qt::AlignLeft);
    if (lines < 1 || laid.lines.size() <= static_cast<std::size_t>(lines)) {
        return *this;
    }
    const int lastStart = laid.lines[static_cast<std::size_t>(lines) - 1].textStart();
    QString last = QFontMetricsF(font_).elidedText(text_.mid(lastStart), Qt::ElideRight, width, Qt::TextSingleLine);
    if (last.isEmpty()) {
        // Too narrow even for a letter: the ellipsis says that text goes on.
        last = QString(QChar(0x2026));
    }
    return StyledText(text_.left(lastStart) + last, setting_);
}

StyledText StyledText::fitted(double width, double minimumScaleFactor) const
{
    const double natural = naturalSize().width();
    if (natural <= width || natural <= 0) {
        return *this;
    }
    // Faces come in whole pixel sizes: the largest one that fits, unless
    // that is below the smallest scale.
    const double size = std::floor(setting_.size * width / natural);
    return scaled(std::max(minimumScaleFactor, size / setting_.size));
}

void StyledText::draw(QPainter& painter, const QRectF& rect, const QColor& color, Qt::Alignment horizontal, bool wraps,
    Qt::TextElideMode elide) const
{
    QString shown = text_;
    if (!wraps) {
        QFontMetricsF metrics(font_);
        if (metrics.horizontalAdvance(shown) > rect.width() + 0.5) {
            shown = metrics.elidedText(shown, elide, rect.width());
        }
    }
    QTextLayout layout(shown, font_);
    const Lines lines = layOut(layout, wraps ? std::max(1.0, rect.width()) : 0, setting_.lineSpacing, horizontal);
    double x = rect.x();
    if (!wraps) {
        if (horizontal & Qt::AlignHCenter) {
            x += (rect.width() - lines.size.width()) / 2;
        } else if (horizontal & Qt::AlignRight) {
            x += rect.width() - lines.size.width();
        }
    }
    const double y = rect.y() + (rect.height() - lines.size.height()) / 2;
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, QPointF(x, y));
    painter.restore();
}

} // namespace nemi

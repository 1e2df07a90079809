#pragma once

#include "core/design/NemiPalette.h"
#include "core/design/NemiTextStyle.h"

#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;
class StyledText;

// A text in one of the design's styles that wraps onto as many lines as it
// needs, or stays on one; a screen reader reads it as static text, as it
// stands now.
class NemiText final : public QWidget {
    Q_OBJECT

public:
    NemiText(const DesignContext& design, const QString& text, NemiTextStyle style,
        std::optional<NemiFontWeight> weight = std::nullopt, NemiPalette color = NemiPalette::ink,
        QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);

    // Keeps the text on one line, cut with "…" where elide says when it does
    // not fit.
    void setOneLine(Qt::TextElideMode elide);
    // How it cuts its one line, when it keeps to one.
    const std::optional<Qt::TextElideMode>& oneLine() const { return oneLine_; }
    // Wraps onto at most that many lines, the last one ending in "…" when
    // the text goes on.
    void setLineLimit(int lines);

    // How its lines sit across its width (leading unless told).
    void setAlignment(Qt::Alignment alignment);
    // A heading is read out as one, so a screen reader can jump between them.
    void setHeading(bool heading) { heading_ = heading; }
    bool isHeading() const { return heading_; }

    // Where its lines are drawn within it, for what must not cover them.
    QRectF textRect() const;

    // On one line.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return !oneLine_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText styled() const;
    // What shows of it at that width.
    StyledText shown(double width) const;

    const DesignContext& design_;
    QString text_;
    NemiTextStyle style_;
    std::optional<NemiFontWeight> weight_;
    NemiPalette color_;
    std::optional<Qt::TextElideMode> oneLine_;
    std::optional<int> lineLimit_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool heading_ = false;
};

} // namespace nemi

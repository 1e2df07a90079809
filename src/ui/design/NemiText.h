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

    // On one line.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return !oneLine_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText styled() const;

    const DesignContext& design_;
    QString text_;
    NemiTextStyle style_;
    std::optional<NemiFontWeight> weight_;
    NemiPalette color_;
    std::optional<Qt::TextElideMode> oneLine_;
};

} // namespace nemi

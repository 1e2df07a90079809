#pragma once

#include "core/design/NemiPalette.h"
#include "core/design/NemiTextStyle.h"

#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;
class StyledText;

// A text in one of the design's styles that wraps onto as many lines as it
// needs; a screen reader reads it as static text.
class NemiText final : public QWidget {
    Q_OBJECT

public:
    NemiText(const DesignContext& design, const QString& text, NemiTextStyle style,
        std::optional<NemiFontWeight> weight = std::nullopt, NemiPalette color = NemiPalette::ink,
        QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    // On one line.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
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
};

} // namespace nemi

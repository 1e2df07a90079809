#pragma once

#include "core/design/NemiPalette.h"

#include <QWidget>

namespace nemi {

class DesignContext;

// A key cap beside a button's label ("esc", "Ctrl+↩"): the key's name in
// small bold type inside a thin capsule of the label's colour. Decoration
// only; the button's tooltip names the key for everyone.
class KeyHint final : public QWidget {
    Q_OBJECT

public:
    KeyHint(const DesignContext& design, const QString& text, NemiPalette color, QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    QString text_;
    NemiPalette color_;
};

} // namespace nemi

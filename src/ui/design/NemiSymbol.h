#pragma once

#include "core/design/NemiPalette.h"

#include <QWidget>

namespace nemi {

class DesignContext;

// A symbol of the catalogue drawn in a palette colour, `side` points square,
// centred in whatever room the layout gives it. Decoration only: the text
// beside it says what it means.
class NemiSymbol final : public QWidget {
    Q_OBJECT

public:
    NemiSymbol(const DesignContext& design, QString name, double side, NemiPalette colour = NemiPalette::brandText,
        QWidget* parent = nullptr);

    const QString& name() const { return name_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    QString name_;
    double side_;
    NemiPalette colour_;
};

} // namespace nemi

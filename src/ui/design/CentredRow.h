#pragma once

#include <QHBoxLayout>
#include <QWidget>

namespace nemi {

// The widget centred across a column, as wide as its maximum allows.
// Unlike an aligned item of a column, a row of stretches gives it the width
// it is measured at, so a text that wraps inside it gets the height it needs.
inline QHBoxLayout* centredRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

} // namespace nemi

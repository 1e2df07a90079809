#pragma once

#include "core/design/NemiFlow.h"

#include <QLayout>
#include <QList>

#include <vector>

namespace nemi {

// Lays its widgets out left to right and wraps them onto further lines when
// the width runs out; chips and small buttons use it. Its size hint is one
// line; given a width, its height is that of the wrapped lines.
class NemiFlowLayout final : public QLayout {
public:
    NemiFlowLayout(double spacing, double lineSpacing, QWidget* parent = nullptr);
    ~NemiFlowLayout() override;

    const NemiFlow& flow() const { return flow_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The shown items, and their sizes against a width of their lines.
    QList<QLayoutItem*> shown() const;
    std::vector<QSizeF> measure(const QList<QLayoutItem*>& items, double width) const;
    QSize withMargins(QSizeF size) const;

    NemiFlow flow_;
    QList<QLayoutItem*> items_;
};

} // namespace nemi

#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace nemi {

class DesignContext;

// A row of the home window's sidebar: a full-width capsule with the icon in a
// 24-point column and the title; the selected row on the gradient pill, a
// sunken pill while the pointer is over a row or it is held. Only the capsule
// takes clicks, not the corners of the row. The caller decides which row is
// selected and what a click does.
class NemiSidebarRow final : public QAbstractButton {
    Q_OBJECT

public:
    NemiSidebarRow(const DesignContext& design, const QString& systemImage, const QString& title, QWidget* parent = nullptr);

    const QString& systemImage() const { return systemImage_; }
    bool isSelected() const { return selected_; }
    // Eases into the new look (cross-fades under reduced motion).
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }

    QRectF capsuleRect() const;
    // How far the selected look has come in: 0 none, 1 whole.
    double selectionProgress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int room() const;

    const DesignContext& design_;
    QString systemImage_;
    bool selected_ = false;
    bool hovered_ = false;
    double progress_ = 0;
    QVariantAnimation fade_;
};

} // namespace nemi

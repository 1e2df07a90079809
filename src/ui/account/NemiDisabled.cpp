#include "ui/account/NemiDisabled.h"

#include "ui/design/NemiText.h"

#include <algorithm>

namespace nemi {

namespace {

constexpr int gap = 4;

} // namespace

NemiDisabled::NemiDisabled(const DesignContext& design, QWidget* control, Room room, QWidget* parent)
    : QWidget(parent)
    // Disabling this holder disables the control inside it without touching
    // the control's own enabled state, which its owner keeps.
    , gate_(new QWidget(this))
    , control_(control)
    , controlRoom_(std::move(room))
    , reason_(new NemiText(design, QString(), NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, this))
{
    control_->setParent(gate_);
    control_->show();
    reason_->setAlignment(Qt::AlignHCenter);
    reason_->hide();
    setSizePolicy(control_->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    layOut();
}

void NemiDisabled::setHeld(bool held, const QString& reason)
{
    held_ = held;
    gate_->setEnabled(!held);
    control_->setAccessibleDescription(held ? reason : QString());
    reason_->setText(reason);
    reason_->setVisible(held);
    updateGeometry();
    layOut();
}

QMargins NemiDisabled::room() const
{
    QMargins room = controlRoom_();
    if (held_) {
        room.setBottom(0);
    }
    return room;
}

int NemiDisabled::reasonTop() const
{
    return control_->sizeHint().height() - controlRoom_().bottom() + gap;
}

QSize NemiDisabled::sizeHint() const
{
    const QSize control = control_->sizeHint();
    return {std::max(control.width(), reason_->sizeHint().width()), heightForWidth(control.width())};
}

QSize NemiDisabled::minimumSizeHint() const
{
    return {control_->minimumSizeHint().width(), heightForWidth(control_->minimumSizeHint().width())};
}

int NemiDisabled::heightForWidth(int width) const
{
    const int control = control_->sizeHint().height();
    if (!held_) {
        return control;
    }
    const QMargins room = controlRoom_();
    const int line = reason_->heightForWidth(std::max(1, width - room.left() - room.right()));
    return std::max(control, reasonTop() + line);
}

void NemiDisabled::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NemiDisabled::layOut()
{
    const int controlHeight = control_->sizeHint().height();
    gate_->setGeometry(0, 0, width(), controlHeight);
    // A control of its own width stands centred over the line.
    const bool stretches = control_->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
    const int controlWidth = stretches ? width() : std::min(width(), control_->sizeHint().width());
    control_->setGeometry((width() - controlWidth) / 2, 0, controlWidth, controlHeight);
    const QMargins room = controlRoom_();
    const int lineWidth = std::max(1, width() - room.left() - room.right());
    reason_->setGeometry(room.left(), reasonTop(), lineWidth, reason_->heightForWidth(lineWidth));
}

} // namespace nemi

#include "ui/design/NemiConfirmation.h"

#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace nemi {

namespace {

// Between the title and the line under it, and between that and the pills.
constexpr int confirmationTitleGap = 8;
constexpr int confirmationPillsGap = 24;
// Between the two pills as drawn.
constexpr int confirmationPillGap = 12;
// A line of the message reads well up to about this wide.
constexpr int confirmationMessageMeasure = 400;

} // namespace

NemiConfirmation::NemiConfirmation(const DesignContext& design, const Question& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , design_(design)
    , question_(question)
    , title_(new NemiText(design, question.title, NemiTextStyle::title))
    , message_(new NemiText(design, question.message, NemiTextStyle::body, std::nullopt, NemiPalette::inkSecondary))
    , act_(new NemiPillButton(design, NemiPillButtonStyle{.role = NemiPillRole::destructive}))
    , keep_(new NemiPillButton(design, NemiPillButtonStyle{.role = NemiPillRole::secondary}))
{
    setWindowModality(Qt::WindowModal);
    // What a window list names it by; a screen reader hears the question.
    setWindowTitle(QStringLiteral("Nemi"));
    setAccessibleName(question.title);
    design.repaintOnSchemeChange(*this);
    title_->setHeading(true);
    act_->setText(question.act);
    keep_->setText(question.keep);
    connect(act_, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(keep_, &QAbstractButton::clicked, this, &QDialog::reject);

    // The pills keep room around what they draw; the sheet's edges and the
    // gap between them are measured to the pills as drawn.
    const QMargins actRoom = act_->overdrawMargins();
    const QMargins keepRoom = keep_->overdrawMargins();
    auto* pills = new QHBoxLayout;
    pills->setContentsMargins(0, 0, 0, 0);
    pills->setSpacing(std::max(0, confirmationPillGap - actRoom.right() - keepRoom.left()));
    pills->addStretch(1);
    pills->addWidget(act_);
    pills->addWidget(keep_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, std::max(0, padding - keepRoom.right()),
        std::max(0, padding - std::max(actRoom.bottom(), keepRoom.bottom())));
    column->setSpacing(0);
    column->addWidget(title_);
    // A question whole in its title has no line under it.
    if (!question.message.isEmpty()) {
        column->addSpacing(confirmationTitleGap);
        column->addWidget(message_);
    } else {
        message_->setParent(this);
        message_->hide();
    }
    column->addSpacing(std::max(0, confirmationPillsGap - std::max(actRoom.top(), keepRoom.top())));
    column->addLayout(pills);
    fitToText();
}

NemiConfirmation* NemiConfirmation::ask(
    const DesignContext& design, const Question& question, QWidget& parent, std::function<void(bool acts)> answered)
{
    auto* confirmation = new NemiConfirmation(design, question, &parent);
    connect(confirmation, &QDialog::finished, &parent, [confirmation, answered = std::move(answered)](int result) {
        confirmation->deleteLater();
        answered(result == QDialog::Accepted);
    });
    confirmation->open();
    return confirmation;
}

void NemiConfirmation::fitToText()
{
    const int pills = act_->frameSizeHint().width() + keep_->frameSizeHint().width() + confirmationPillGap;
    const int wanted = std::max({title_->sizeHint().width(), pills,
                           std::min(message_->sizeHint().width(), confirmationMessageMeasure)})
        + 2 * padding;
    const int width = std::clamp(wanted, narrowest, widest);
    setFixedSize(width, layout()->totalHeightForWidth(width));
}

void NemiConfirmation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColorScheme scheme = design_.scheme();
    // No rounded corners: without a compositor they would show the desktop.
    paintSurface(painter, QRectF(rect()), NemiPillShape{0, 0},
        paletteSurface(NemiPalette::bgElevated, scheme, design_.accessibility().increasesContrast(), std::nullopt),
        scheme, design_.surfaces());
}

void NemiConfirmation::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        (act_->hasFocus() ? act_ : keep_)->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NemiConfirmation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Nothing is lost by a stray key.
    keep_->setFocus(Qt::OtherFocusReason);
}

} // namespace nemi

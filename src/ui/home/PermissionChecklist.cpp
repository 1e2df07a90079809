#include "ui/home/PermissionChecklist.h"

#include "core/design/NemiChipStyle.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiTextStyle.h"
#include "core/text/Wording.h"
#include "core/tools/PermissionAdvice.h"
#include "model/ports/PermissionsMonitorPort.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"
#include "platform/AccessibilitySettings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nemi {

namespace {

constexpr double cardRadius = 16;

// Holds a pill button's place in a layout and keeps the button's pill on
// it, with the room the button keeps around the pill for its shadow and
// focus ring reaching over the neighbours: a button laid out itself would
// start its pill that room further in than the text above it. The button
// shows and hides with the slot.
class PillSlot final : public QWidget {
public:
    explicit PillSlot(NemiPillButton* button)
        : button_(button)
    {
        setFixedSize(button->frameSizeHint());
    }

    // Once the slot has its parent, which takes the button too.
    void adopt() { button_->setParent(parentWidget()); }

    void setVisible(bool visible) override
    {
        QWidget::setVisible(visible);
        button_->setVisible(visible);
    }

protected:
    void moveEvent(QMoveEvent*) override { place(); }
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        button_->setGeometry(geometry().marginsAdded(button_->overdrawMargins()));
        button_->raise();
    }

    NemiPillButton* button_;
};

// The layout must be in place in its widget already.
QWidget* slotFor(NemiPillButton* button, QBoxLayout& layout)
{
    auto* slot = new PillSlot(button);
    layout.addWidget(slot, 0, Qt::AlignLeft);
    Q_ASSERT(slot->parentWidget());
    slot->adopt();
    return slot;
}

} // namespace

PermissionBadge::PermissionBadge(const DesignContext& design, int number, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , number_(number)
{
    setFixedSize(side, side);
    design_.repaintOnSchemeChange(*this);
}

void PermissionBadge::setGranted(bool granted)
{
    if (granted_ != granted) {
        granted_ = granted;
        update();
    }
}

void PermissionBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF circle(0, 0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(granted_ ? NemiPalette::mint : NemiPalette::deepFill, scheme));
    painter.drawEllipse(circle);
    if (granted_) {
        // A 13-point tick in the middle.
        const double mark = 13;
        SymbolCatalog::paint(painter, u"checkmark",
            QRectF(circle.center().x() - mark / 2, circle.center().y() - mark / 2, mark, mark),
            toQColor(NemiPalette::onAccent, scheme));
        return;
    }
    painter.setFont(nemiFont(NemiTextStyle::caption, NemiFontWeight::heavy, design_.accessibility().textScale()));
    painter.setPen(toQColor(NemiPalette::onDeepFill, scheme));
    painter.drawText(circle, Qt::AlignCenter, QString::number(number_));
}

PermissionStep::PermissionStep(
    const DesignContext& design, int number, const QString& title, std::optional<Fix> fix, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , badge_(new PermissionBadge(design, number))
    , titleRow_(new QWidget)
    , reason_(new NemiText(design, {}, NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    // In place before its widgets, which take this step as their parent.
    row->addLayout(column, 1);
    auto* heading = new QHBoxLayout(titleRow_);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    heading->addWidget(new NemiText(design, title, NemiTextStyle::body, NemiFontWeight::bold, NemiPalette::ink));
    heading->addStretch(1);
    column->addWidget(titleRow_);
    column->addWidget(reason_);
    if (fix) {
        fix_ = new NemiPillButton(design, {.role = NemiPillRole::secondary, .size = NemiPillSize::small});
        fix_->setText(fix->title);
        connect(fix_, &QAbstractButton::clicked, this, [run = std::move(fix->run)] { run(); });
        fixSlot_ = slotFor(fix_, *column);
    }
    setAccessibleName(title);
    setLook(Look{});
}

void PermissionStep::placeChip(bool granted)
{
    auto* heading = static_cast<QHBoxLayout*>(titleRow_->layout());
    if (chip_) {
        heading->removeWidget(chip_);
        delete chip_;
    }
    chip_ = granted ? new NemiChip(design_, QStringLiteral("Allowed"), QStringLiteral("checkmark.circle.fill"),
                          NemiChipStyle::tone(NemiTone::success))
                    : new NemiChip(design_, QStringLiteral("Not yet"), QStringLiteral("exclamationmark.triangle.fill"),
                          NemiChipStyle::tone(NemiTone::warning));
    // After the title, before the stretch.
    heading->insertWidget(1, chip_, 0, Qt::AlignVCenter);
}

void PermissionStep::setLook(const Look& look)
{
    if (look_ == look) {
        return;
    }
    if (!look_ || look_->granted != look.granted) {
        placeChip(look.granted);
        badge_->setGranted(look.granted);
    }
    look_ = look;
    const PermissionCheck why = look.granted ? std::nullopt : look.blocker;
    reason_->setText(why ? PermissionAdvice::sentence(*why) : QString());
    reason_->setVisible(why.has_value());
    if (fixSlot_) {
        fixSlot_->setVisible(why && PermissionAdvice::liftedByNemi(*why));
    }
}

PermissionChecklist::PermissionChecklist(
    const DesignContext& design, PermissionsMonitorPort& permissions, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , permissions_(permissions)
    , restartNotice_(new NemiText(design, Wording::forLinux(u"macOS needs a restart before I can see your screen."),
          NemiTextStyle::callout, NemiFontWeight::semibold, NemiPalette::ink))
    , restartButton_(new NemiPillButton(design, {.role = NemiPillRole::primary, .size = NemiPillSize::regular}))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(12);
    steps_[0] = new PermissionStep(design, 1, QStringLiteral("Let Nemi see your screen"), std::nullopt);
    steps_[1] = new PermissionStep(design, 2, QStringLiteral("Let Nemi click and type"),
        PermissionStep::Fix{QStringLiteral("Turn on accessibility"), [this] { permissions_.requestAccessibility(); }});
    for (PermissionStep* step : steps_) {
        stack->addWidget(step);
    }
    auto* notice = new QVBoxLayout;
    notice->setSpacing(8);
    stack->addLayout(notice);
    notice->addWidget(restartNotice_);
    restartButton_->setText(QStringLiteral("Restart Nemi"));
    connect(restartButton_, &QAbstractButton::clicked, this, [this] { permissions_.restart(); });
    restartSlot_ = slotFor(restartButton_, *notice);
    connect(&permissions_, &PermissionsMonitorPort::snapshotChanged, this, &PermissionChecklist::follow);
    connect(&permissions_, &PermissionsMonitorPort::needsRestartChanged, this, &PermissionChecklist::follow);
    design_.repaintOnSchemeChange(*this);
    follow();
}

PermissionChecklist::~PermissionChecklist()
{
    watch(false);
}

void PermissionChecklist::follow()
{
    const PermissionSnapshot now = permissions_.snapshot();
    steps_[0]->setLook({now.screenRecording, now.screenRecordingBlocker});
    steps_[1]->setLook({now.accessibility, now.accessibilityBlocker});
    restartNotice_->setVisible(permissions_.needsRestart());
    restartSlot_->setVisible(permissions_.needsRestart());
}

void PermissionChecklist::watch(bool on)
{
    if (watching_ == on) {
        return;
    }
    watching_ = on;
    if (on) {
        permissions_.startWatching();
    } else {
        permissions_.stopWatching();
    }
}

void PermissionChecklist::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watch(true);
}

void PermissionChecklist::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    watch(false);
}

void PermissionChecklist::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    paintSurface(painter, QRectF(rect()), NemiPillShape{cardRadius, 0},
        paletteSurface(NemiPalette::bgSunken, scheme, design_.accessibility().increasesContrast()), scheme,
        design_.surfaces());
}

} // namespace nemi

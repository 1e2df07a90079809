#include "ui/cats/create/CreateStepper.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace nemi {

namespace {

constexpr double kPillPadding = 12;
constexpr double kPillMinHeight = 36;
constexpr double kBadgeSide = 22;
constexpr double kCheckSize = 17;
constexpr double kBadgeGap = 8;
// The title shrinks to this share of its size before it is cut.
constexpr double kTitleShrink = 0.8;

using PillState = CreateFlow::PillState;

NemiPalette labelColor(PillState state)
{
    switch (state) {
    case PillState::done:
        return NemiPalette::ink;
    case PillState::current:
        return NemiPalette::onBrandFill;
    case PillState::upcoming:
        return NemiPalette::inkSecondary;
    }
    return NemiPalette::ink;
}

} // namespace

StepPill::StepPill(const DesignContext& design, CreateStep step, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , step_(step)
    , look_(std::make_unique<LookCrossfade>(design, *this, NemiMotion::morph))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    design.repaintOnSchemeChange(*this);
}

StepPill::~StepPill() = default;

void StepPill::setState(PillState state)
{
    if (state_ != state) {
        look_->change([&] {
            state_ = state;
            update();
        });
    }
}

const QWidget* StepPill::fadingLook() const
{
    return look_->fading();
}

QSize StepPill::sizeHint() const
{
    const QFont font = nemiFont(NemiTextStyle::callout, NemiFontWeight::bold, design_.accessibility().textScale());
    const double width = 2 * kPillPadding + kBadgeSide + kBadgeGap + QFontMetricsF(font).horizontalAdvance(title(step_));
    return QSize(qCeil(width), qCeil(std::max(kPillMinHeight, QFontMetricsF(font).height() + 12)));
}

QSize StepPill::minimumSizeHint() const
{
    return QSize(qCeil(2 * kPillPadding + kBadgeSide), sizeHint().height());
}

void StepPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = pillPath(NemiPillShape::capsule(), pill);
    switch (state_) {
    case PillState::done:
        painter.fillPath(shape, toQColor(NemiPalette::bgElevated, scheme));
        break;
    case PillState::current:
        painter.fillPath(shape, linearGradient(NemiGradient::selected, scheme, pill.topLeft(), pill.topRight()));
        break;
    case PillState::upcoming:
        painter.fillPath(shape, toQColor(NemiPalette::bgSunken, scheme));
        break;
    }
    painter.setPen(QPen(toQColor(NemiPalette::hairline, scheme), 1));
    painter.drawPath(shape);

    // The badge and the title, centred together across the pill.
    const double scale = design_.accessibility().textScale();
    QFont font = nemiFont(NemiTextStyle::callout, NemiFontWeight::bold, scale);
    const QString text = title(step_);
    const double room = pill.width() - 2 * kPillPadding - kBadgeSide - kBadgeGap;
    double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    if (textWidth > room) {
        font.setPointSizeF(font.pointSizeF() * std::max(kTitleShrink, room / textWidth));
        textWidth = std::min(room, QFontMetricsF(font).horizontalAdvance(text));
    }
    const double start = pill.center().x() - (kBadgeSide + kBadgeGap + textWidth) / 2;
    const QRectF badge(start, pill.center().y() - kBadgeSide / 2, kBadgeSide, kBadgeSide);
    if (state_ == PillState::done) {
        QRectF check(0, 0, kCheckSize * scale, kCheckSize * scale);
        check.moveCenter(badge.center());
        SymbolCatalog::paint(painter, u"checkmark.circle.fill", check, toQColor(NemiPalette::success, scheme));
    } else {
        const bool current = state_ == PillState::current;
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(current ? NemiPalette::onBrandFill : NemiPalette::bgElevated, scheme));
        painter.drawEllipse(badge);
        painter.setFont(nemiFont(NemiTextStyle::caption, NemiFontWeight::heavy, scale));
        painter.setPen(toQColor(current ? NemiPalette::brandFill : NemiPalette::inkSecondary, scheme));
        painter.drawText(badge, Qt::AlignCenter, QString::number(static_cast<int>(step_) + 1));
    }
    painter.setFont(font);
    painter.setPen(toQColor(labelColor(state_), scheme));
    const QRectF line(badge.right() + kBadgeGap, pill.top(), room, pill.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, line.width()));
}

CreateStepper::CreateStepper(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const CreateStep step : allCases<CreateStep>) {
        auto* pill = new StepPill(design, step, this);
        pills_[static_cast<std::size_t>(step)] = pill;
        row->addWidget(pill, 1);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CreateStepper::setCurrent(CreateStep current, bool finished)
{
    for (StepPill* pill : pills_) {
        pill->setState(CreateFlow::pillState(pill->step(), current, finished));
    }
    setAccessibleName(CreateFlow::stepperLabel(current));
}

} // namespace nemi

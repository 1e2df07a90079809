#include "ui/design/NemiSegmentedPills.h"

#include "core/design/NemiControlStyles.h"
#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/StyledText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

using M = NemiSegmentMetrics;

const NemiPillShape capsule = NemiPillShape::capsule();

StyledText segmentTitle(const DesignContext& design, const QString& title)
{
    return StyledText(title, typeSetting(NemiTextStyle::callout, NemiFontWeight::bold, design.accessibility().textScale()));
}

double symbolRoom(const NemiSegment& segment)
{
    return segment.systemImage.isEmpty() ? 0 : M::symbolSize + M::spacing;
}

QMarginsF pillRoom()
{
    return surfaceOverdraw(elevationSpec(NemiElevation::e1, ColorScheme::light));
}

NemiSurfaceRecipe selectionPill(ColorScheme scheme)
{
    NemiSurfaceRecipe recipe;
    recipe.fills = {{NemiSurfaceFill::Kind::gradient, {}, NemiGradient::selected, NemiSurfaceFill::Axis::leadingToTrailing}};
    recipe.edge = {NemiSurfaceEdge::Kind::solid, NemiRGBA{0, 0, 0, 0}, 0};
    recipe.shadow = elevationSpec(NemiElevation::e1, scheme);
    return recipe;
}

} // namespace

NemiSegmentButton::NemiSegmentButton(const DesignContext& design, NemiSegment segment, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , segment_(std::move(segment))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    setText(segment_.title);
}

void NemiSegmentButton::setSelected(bool selected)
{
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    QAccessible::State state;
    state.selected = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
    update();
}

QSize NemiSegmentButton::sizeHint() const
{
    const QSizeF title = segmentTitle(design_, segment_.title).naturalSize();
    const double width = 2 * M::paddingX + symbolRoom(segment_) + title.width();
    const double height = std::max(M::minHeight - 2 * M::inset, title.height());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize NemiSegmentButton::minimumSizeHint() const
{
    return {static_cast<int>(std::ceil(2 * M::paddingX + symbolRoom(segment_))), sizeHint().height()};
}

bool NemiSegmentButton::hitButton(const QPoint& pos) const
{
    return pillPath(capsule, QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void NemiSegmentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? pressedOpacity : 1.0);
    const QColor color = toQColor(segmentLabelColor(selected_), design_.scheme());
    const QRectF content = QRectF(rect()).adjusted(M::paddingX, 0, -M::paddingX, 0);
    const double lead = symbolRoom(segment_);
    const StyledText title = segmentTitle(design_, segment_.title).fitted(std::max(0.0, content.width() - lead), M::minimumScaleFactor);
    const double titleWidth = std::min(content.width() - lead, title.naturalSize().width());
    double x = content.center().x() - (lead + titleWidth) / 2;
    if (lead > 0) {
        SymbolCatalog::paint(painter, segment_.systemImage,
            QRectF(x, content.center().y() - M::symbolSize / 2, M::symbolSize, M::symbolSize), color);
        x += lead;
    }
    title.draw(painter, QRectF(x, content.top(), std::max(0.0, titleWidth), content.height()), color, Qt::AlignLeft, false);
}

NemiSegmentedPills::NemiSegmentedPills(
    const DesignContext& design, std::vector<NemiSegment> segments, QVariant selection, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , segments_(std::move(segments))
    , selection_(std::move(selection))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto selected = indexOf(selection_);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        auto* button = new NemiSegmentButton(design, segments_[i], this);
        button->setSelected(selected == i);
        // The ring is drawn here, along the segment's edge, where the button
        // itself would cut its outer half off.
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        connect(button, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
        connect(button, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
        buttons_.push_back(button);
    }
    move_.setParent(this);
    move_.setStartValue(0.0);
    move_.setEndValue(1.0);
    connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    connect(&move_, &QVariantAnimation::finished, this, [this] {
        from_.reset();
        progress_ = 1;
        update();
    });
    resize(sizeHint());
}

std::optional<std::size_t> NemiSegmentedPills::indexOf(const QVariant& value) const
{
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].value == value) {
            return i;
        }
    }
    return std::nullopt;
}

void NemiSegmentedPills::setSelection(const QVariant& value)
{
    if (value == selection_) {
        return;
    }
    move_.stop();
    from_.reset();
    progress_ = 1;
    selection_ = value;
    const auto selected = indexOf(selection_);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setSelected(selected == i);
    }
    update();
}

void NemiSegmentedPills::choose(std::size_t index)
{
    const auto before = indexOf(selection_);
    if (before == index) {
        return;
    }
    design_.haptics().fire(NemiHapticKind::selection);
    const bool reduces = design_.accessibility().reducesMotion();
    setSelection(segments_[index].value);
    // Without a pill to start from, the new one fades in.
    from_ = before;
    fades_ = reduces || !before;
    progress_ = 0;
    applyMotion(move_, NemiMotion::morph, fades_);
    move_.start();
    Q_EMIT selectionChanged(selection_);
}

QRectF NemiSegmentedPills::capsuleRect() const
{
    return QRectF(rect()).marginsRemoved(pillRoom());
}

QRectF NemiSegmentedPills::segmentRect(std::size_t index) const
{
    const QRectF row = capsuleRect().adjusted(M::inset, M::inset, -M::inset, -M::inset);
    const double width = row.width() / static_cast<double>(std::max<std::size_t>(1, segments_.size()));
    return {row.left() + width * static_cast<double>(index), row.top(), width, row.height()};
}

std::vector<NemiSegmentedPills::PillDrawing> NemiSegmentedPills::pills() const
{
    const auto to = indexOf(selection_);
    std::vector<PillDrawing> out;
    if (from_ && fades_) {
        out.push_back({segmentRect(*from_), 1 - progress_});
    }
    if (!to) {
        return out;
    }
    if (from_ && !fades_) {
        // Springs across, overshooting a little before it settles.
        const QRectF a = segmentRect(*from_);
        const QRectF b = segmentRect(*to);
        out.push_back({QRectF(a.left() + (b.left() - a.left()) * progress_, b.top(), b.width(), b.height()), 1});
    } else {
        out.push_back({segmentRect(*to), fades_ ? progress_ : 1.0});
    }
    return out;
}

QSize NemiSegmentedPills::sizeFor(bool minimum) const
{
    double widest = 0;
    double tallest = M::minHeight - 2 * M::inset;
    for (const NemiSegmentButton* button : buttons_) {
        const QSize hint = minimum ? button->minimumSizeHint() : button->sizeHint();
        widest = std::max(widest, static_cast<double>(hint.width()));
        tallest = std::max(tallest, static_cast<double>(hint.height()));
    }
    const QMarginsF room = pillRoom();
    const double width = widest * static_cast<double>(buttons_.size()) + 2 * M::inset + room.left() + room.right();
    const double height = std::max(M::minHeight, tallest + 2 * M::inset) + room.top() + room.bottom();
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize NemiSegmentedPills::sizeHint() const
{
    return sizeFor(false);
}

QSize NemiSegmentedPills::minimumSizeHint() const
{
    return sizeFor(true);
}

void NemiSegmentedPills::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NemiSegmentedPills::layOut()
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setGeometry(segmentRect(i).toRect());
    }
}

bool NemiSegmentedPills::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void NemiSegmentedPills::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    paintSurface(painter, capsuleRect(), capsule,
        paletteSurface(NemiPalette::bgSunken, scheme, design_.accessibility().increasesContrast()), scheme,
        design_.surfaces());
    const auto selected = indexOf(selection_);
    const bool held = selected && buttons_[*selected]->isDown();
    for (const PillDrawing& pill : pills()) {
        painter.save();
        painter.setOpacity(pill.opacity * (held ? pressedOpacity : 1.0));
        paintSurface(painter, pill.rect, capsule, selectionPill(scheme), scheme, design_.surfaces());
        painter.restore();
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (FocusRings::shown(*buttons_[i])) {
            paintFocusRing(painter, pillPath(capsule, segmentRect(i)), scheme);
        }
    }
}

} // namespace nemi

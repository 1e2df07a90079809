#include "ui/design/NemiCard.h"

#include "core/design/NemiControlStyles.h"
#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"
#include "ui/design/TransitionEffect.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace nemi {

namespace {

constexpr double selectionWidth = 2;

QMargins roomFor(const std::optional<NemiElevation>& elevation)
{
    if (!elevation) {
        return {};
    }
    return surfaceOverdraw(elevationSpec(*elevation, ColorScheme::light)).toMargins();
}

QMargins cardRingRoom()
{
    const int reach = static_cast<int>(std::ceil(focusRingReach));
    return {reach, reach, reach, reach};
}

QVBoxLayout* holder(QWidget& parent, const QMargins& margins)
{
    auto* layout = new QVBoxLayout(&parent);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return layout;
}

} // namespace

NemiCard::NemiCard(
    const DesignContext& design, NemiCardKind kind, double padding, std::optional<NemiElevation> elevation, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , kind_(kind)
    , elevation_(elevation)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    const int inner = static_cast<int>(std::lround(padding));
    holder(*this, overdrawMargins() + QMargins(inner, inner, inner, inner));
}

void NemiCard::setContent(QWidget* content)
{
    if (content_) {
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = content;
    if (content_) {
        layout()->addWidget(content_);
    }
}

void NemiCard::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

QMargins NemiCard::overdrawMargins() const
{
    return roomFor(elevation_);
}

QRectF NemiCard::paperRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(overdrawMargins()));
}

void NemiCard::paintPaper(QPainter& painter, const QRectF& paper, const DesignContext& design, NemiCardKind kind,
    bool selected, std::optional<NemiElevation> elevation)
{
    const ColorScheme scheme = design.scheme();
    const NemiPillShape shape = cardShape(kind);
    paintSurface(painter, paper, shape,
        paletteSurface(NemiPalette::bgElevated, scheme, design.accessibility().increasesContrast(), elevation), scheme,
        design.surfaces());
    if (selected) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(pillPath(shape.inset(selectionWidth / 2), paper),
            QPen(toQColor(NemiPalette::brandFill, scheme), selectionWidth));
        painter.restore();
    }
}

void NemiCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPaper(painter, paperRect(), design_, kind_, selected_, elevation_);
}

NemiCardButton::NemiCardButton(const DesignContext& design, NemiCardKind kind, QWidget* label, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , kind_(kind)
    , label_(label)
    , effect_(new TransitionEffect(this))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    // The ring is drawn for keyboard focus only; a click does not take it.
    setFocusPolicy(Qt::TabFocus);
    holder(*this, cardRingRoom())->addWidget(label_);
    // The label is what the button shows; presses on it are the button's.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    effect_->setEnabled(false);
    setGraphicsEffect(effect_);
    pressAnimation_.setParent(this);
    connect(&pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        applyPress();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
    setSizePolicy(label_->sizePolicy());
}

QRectF NemiCardButton::outlineRect() const
{
    QRectF outline = label_->geometry();
    if (const auto* card = qobject_cast<const NemiCard*>(label_)) {
        outline = card->paperRect().translated(card->pos());
    }
    return outline;
}

void NemiCardButton::animatePress(bool down)
{
    // Dimming follows the press at once; the shrinking springs, and stays
    // off under reduced motion.
    applyPress();
    pressAnimation_.stop();
    pressAnimation_.setStartValue(scale_);
    pressAnimation_.setEndValue(pressLook(down, design_.accessibility().reducesMotion(), cardPressedScale).scale);
    applyMotion(pressAnimation_, NemiMotion::press, false);
    pressAnimation_.start();
}

double NemiCardButton::pressOpacity() const
{
    return pressLook(isDown(), design_.accessibility().reducesMotion(), cardPressedScale).opacity;
}

void NemiCardButton::applyPress()
{
    const double opacity = pressOpacity();
    effect_->setEnabled(scale_ != 1 || opacity != 1);
    effect_->setState(opacity, scale_, 0);
}

void NemiCardButton::paintEvent(QPaintEvent*)
{
    if (!FocusRings::shown(*this)) {
        return;
    }
    QPainter painter(this);
    paintFocusRing(painter, pillPath(cardShape(kind_).inset(-2), outlineRect()), design_.scheme());
}

bool NemiCardButton::hitButton(const QPoint& pos) const
{
    return pillPath(cardShape(kind_), outlineRect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

NemiTile::NemiTile(const DesignContext& design, const QString& systemName, NemiGradient gradient, double side,
    NemiPalette symbolColor, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , systemName_(systemName)
    , gradient_(gradient)
    , side_(side)
    , symbolColor_(symbolColor)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize NemiTile::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(side_));
    return {side, side};
}

void NemiTile::paint(QPainter& painter, const QRectF& square, const QString& systemName, NemiGradient gradient,
    ColorScheme scheme, const QColor& symbolColor)
{
    const NemiTileMetrics metrics = tileMetrics(square.width());
    const auto [from, to] = tileGradientAxis(gradient);
    const auto at = [&square](QPointF unit) {
        return QPointF(square.left() + unit.x() * square.width(), square.top() + unit.y() * square.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(pillPath(NemiPillShape{metrics.cornerRadius, 0}, square),
        linearGradient(gradient, scheme, at(from), at(to)));
    const double glyph = metrics.symbolSize;
    const QPointF centre = square.center();
    SymbolCatalog::paint(painter, systemName, QRectF(centre.x() - glyph / 2, centre.y() - glyph / 2, glyph, glyph), symbolColor);
    painter.restore();
}

void NemiTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, side_, side_), systemName_, gradient_, design_.scheme(),
        toQColor(symbolColor_, design_.scheme()));
}

namespace {

QMargins bubbleRoom()
{
    return surfaceOverdraw(elevationSpec(NemiElevation::e1, ColorScheme::light)).toMargins();
}

} // namespace

NemiBubble::NemiBubble(const DesignContext& design, NemiBubbleRole role, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , role_(role)
    , content_(content)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    connect(&design.appearance(), &Appearance::changed, this, &NemiBubble::applyLook);
    setAttribute(Qt::WA_TranslucentBackground);
    const QMargins padding(static_cast<int>(bubblePaddingX), static_cast<int>(bubblePaddingY),
        static_cast<int>(bubblePaddingX), static_cast<int>(bubblePaddingY));
    holder(*this, bubbleRoom() + padding)->addWidget(content_);
    applyLook();
}

void NemiBubble::applyLook()
{
    const NemiBubbleLook look = bubbleLook(role_);
    setFont(nemiFont(look.textStyle, look.weight, design_.accessibility().textScale()));
    QPalette colours = palette();
    const QColor text = toQColor(look.textColor, design_.scheme());
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Text, text);
    setPalette(colours);
}

QRectF NemiBubble::bubbleRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(bubbleRoom()));
}

void NemiBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColorScheme scheme = design_.scheme();
    const NemiBubbleLook look = bubbleLook(role_);
    NemiSurfaceRecipe recipe = paletteSurface(look.fill, scheme, design_.accessibility().increasesContrast(), NemiElevation::e1);
    if (look.gradient) {
        recipe.fills = {{NemiSurfaceFill::Kind::gradient, {}, *look.gradient, NemiSurfaceFill::Axis::topToBottom}};
    }
    if (!look.hairline) {
        recipe.edge = {NemiSurfaceEdge::Kind::solid, NemiRGBA{0, 0, 0, 0}, 0};
    }
    paintSurface(painter, bubbleRect(), NemiBubbleShape{look.tail, 0}, recipe, scheme, design_.surfaces());
}

} // namespace nemi

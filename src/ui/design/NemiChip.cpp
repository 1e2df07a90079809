#include "ui/design/NemiChip.h"

#include "core/design/NemiControlStyles.h"
#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/StyledText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"
#include "ui/design/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nemi {

namespace {

StyledText chipTitle(const DesignContext& design, const QString& title, const NemiChipStyle& style)
{
    const NemiChipLook look = chipLook(style);
    return StyledText(title, typeSetting(look.textStyle, look.weight, design.accessibility().textScale()));
}

bool wraps(const DesignContext& design)
{
    return isAccessibilityTextScale(design.accessibility().textScale());
}

double chipSymbolRoom(const std::optional<QString>& symbol)
{
    return symbol ? NemiChipMetrics::symbolSize + NemiChipMetrics::spacing : 0;
}

NemiSurfaceRecipe chipSurface(const NemiChipStyle& style, ColorScheme scheme, bool increasedContrast)
{
    const NemiChipLook look = chipLook(style);
    NemiSurfaceRecipe recipe = paletteSurface(look.fill.value_or(NemiPalette::bgElevated), scheme, increasedContrast);
    if (!look.fill) {
        recipe.fills.clear();
    }
    if (look.wash) {
        recipe.fills.push_back({NemiSurfaceFill::Kind::solid, paletteColor(*look.wash, scheme).withAlpha(look.washOpacity),
            NemiGradient::brandPill, NemiSurfaceFill::Axis::topToBottom});
    }
    return recipe;
}

} // namespace

QSizeF NemiChip::chipSize(const DesignContext& design, const QString& title, const std::optional<QString>& symbol,
    const NemiChipStyle& style, double maxWidth)
{
    const StyledText text = chipTitle(design, title, style);
    const double fixed = 2 * NemiChipMetrics::paddingX + chipSymbolRoom(symbol);
    if (wraps(design)) {
        const QSizeF wrapped = text.wrappedSize(std::isfinite(maxWidth) ? std::max(1.0, maxWidth - fixed) : 1e6);
        return {std::ceil(fixed + wrapped.width()),
            std::max(
                NemiChipMetrics::minHeight, std::ceil(wrapped.height() + 2 * NemiChipMetrics::accessibilityPaddingY))};
    }
    const QSizeF natural = text.naturalSize();
    return {
        std::min(maxWidth, std::ceil(fixed + natural.width())), std::max(NemiChipMetrics::minHeight, natural.height())};
}

void NemiChip::paintChip(QPainter& painter, const QRectF& pill, const DesignContext& design, const QString& title,
    const std::optional<QString>& symbol, const NemiChipStyle& style)
{
    const ColorScheme scheme = design.scheme();
    paintSurface(painter, pill, NemiPillShape{NemiChipMetrics::cornerCap, 0},
        chipSurface(style, scheme, design.accessibility().increasesContrast()), scheme, design.surfaces());

    const bool wrapped = wraps(design);
    const QRectF content = pill.adjusted(NemiChipMetrics::paddingX,
        wrapped ? NemiChipMetrics::accessibilityPaddingY : 0, -NemiChipMetrics::paddingX,
        wrapped ? -NemiChipMetrics::accessibilityPaddingY : 0);
    const QColor color = toQColor(chipLook(style).labelColor, scheme);
    const double lead = chipSymbolRoom(symbol);
    const double room = std::max(0.0, content.width() - lead);
    StyledText text = chipTitle(design, title, style);
    double textWidth = 0;
    if (wrapped) {
        textWidth = std::min(room, text.wrappedSize(room).width());
    } else if (!title.isEmpty()) {
        text = text.fitted(room, NemiChipMetrics::minimumScaleFactor);
        textWidth = std::min(room, text.naturalSize().width());
    }
    double x = content.center().x() - (lead + textWidth) / 2;
    if (symbol) {
        // Beside the first line when the title wraps.
        const double middle = wrapped ? content.top() + QFontMetricsF(text.font()).height() / 2 : content.center().y();
        SymbolCatalog::paint(painter, *symbol,
            QRectF(
                x, middle - NemiChipMetrics::symbolSize / 2, NemiChipMetrics::symbolSize, NemiChipMetrics::symbolSize),
            color);
        x += lead;
    }
    if (!title.isEmpty()) {
        text.draw(painter, QRectF(x, content.top(), textWidth, content.height()), color, Qt::AlignLeft, wrapped);
    }
}

NemiChip::NemiChip(const DesignContext& design, const QString& title, std::optional<QString> systemImage,
    const NemiChipStyle& style, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , title_(title)
    , style_(style)
    , systemImage_(std::move(systemImage))
    , action_(std::move(action))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Not the button's text: titles come from outside (file and app names),
    // and an "&" in one would make a keyboard shortcut of the next letter.
    setAccessibleName(title);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps(design));
    setSizePolicy(policy);
    if (!isButton()) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        return;
    }
    // The ring is drawn for keyboard focus only; a click does not take it.
    setFocusPolicy(Qt::TabFocus);
    pressAnimation_.setParent(this);
    connect(&pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { pressChanged(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressChanged(false); });
    connect(this, &QAbstractButton::clicked, this, [this] { action_(); });
}

std::optional<QString> NemiChip::symbol() const
{
    return chipSymbol(style_, systemImage_);
}

QMargins NemiChip::room() const
{
    if (!isButton()) {
        return {};
    }
    const int ring = static_cast<int>(std::ceil(focusRingReach));
    const int hit = static_cast<int>(NemiChipMetrics::buttonHitPadding);
    return {ring, hit, ring, hit};
}

QRectF NemiChip::pillRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(room()));
}

QRect NemiChip::hitRect() const
{
    const QMargins margins = room();
    return rect().adjusted(margins.left(), 0, -margins.right(), 0);
}

double NemiChip::pressOpacity() const
{
    return pressLook(isDown(), design_.accessibility().reducesMotion(), NemiChipMetrics::pressedScale).opacity;
}

QSize NemiChip::sizeHint() const
{
    const QSizeF pill = chipSize(design_, title_, symbol(), style_, std::numeric_limits<double>::infinity());
    return QSize(static_cast<int>(std::ceil(pill.width())), static_cast<int>(std::ceil(pill.height()))).grownBy(room());
}

bool NemiChip::hasHeightForWidth() const
{
    return wraps(design_);
}

int NemiChip::heightForWidth(int width) const
{
    const QMargins margins = room();
    const QSizeF pill = chipSize(design_, title_, symbol(), style_, width - margins.left() - margins.right());
    return static_cast<int>(std::ceil(pill.height())) + margins.top() + margins.bottom();
}

void NemiChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    paintFaded(painter, rect(), pressOpacity(), [&](QPainter& layer) {
        const double scale = scale_;
        if (scale != 1) {
            layer.translate(pill.center());
            layer.scale(scale, scale);
            layer.translate(-pill.center());
        }
        paintChip(layer, pill, design_, title_, symbol(), style_);
        if (FocusRings::shown(*this)) {
            paintFocusRing(layer, pillPath(NemiPillShape::capsule().inset(-2), pill), design_.scheme());
        }
    });
}

bool NemiChip::hitButton(const QPoint& pos) const
{
    return isButton() && hitRect().contains(pos);
}

void NemiChip::pressChanged(bool down)
{
    if (down) {
        design_.haptics().fire(NemiHapticKind::selection);
    }
    // Dimming follows the press at once; the shrinking springs, and stays
    // off under reduced motion.
    update();
    pressAnimation_.stop();
    pressAnimation_.setStartValue(scale_);
    pressAnimation_.setEndValue(
        pressLook(down, design_.accessibility().reducesMotion(), NemiChipMetrics::pressedScale).scale);
    applyMotion(pressAnimation_, NemiMotion::press, false);
    pressAnimation_.start();
}

namespace {

QFont badgeFont(const DesignContext& design)
{
    return nemiFont(NemiTextStyle::caption, NemiFontWeight::bold, design.accessibility().textScale());
}

} // namespace

NemiBadge::NemiBadge(const DesignContext& design, const QString& text, std::optional<QString> spokenLabel, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , text_(text)
    , spokenLabel_(std::move(spokenLabel))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize NemiBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont(design_));
    using B = NemiBadgeMetrics;
    return {static_cast<int>(std::ceil(std::max(B::minSide, tabularWidth(metrics, text_) + 2 * B::paddingX))),
        static_cast<int>(std::ceil(std::max(B::minSide, metrics.height())))};
}

void NemiBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill(rect());
    painter.fillPath(pillPath(NemiPillShape::capsule(), pill), toQColor(NemiPalette::tangerine, scheme));
    const QFont font = badgeFont(design_);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(toQColor(NemiPalette::onAccent, scheme));
    const double x = pill.center().x() - tabularWidth(metrics, text_) / 2;
    const double baseline = pill.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    drawTabular(painter, QPointF(x, baseline), text_);
}

} // namespace nemi

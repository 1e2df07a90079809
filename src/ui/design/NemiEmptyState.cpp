#include "ui/design/NemiEmptyState.h"

#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/IndicatorTimeline.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi {

namespace {

constexpr int emptyStateSpacing = 16;
constexpr int padding = 24;
// The message and the example's chip are at most this wide.
constexpr int textWidth = 360;
constexpr double exampleRadius = 16;
constexpr int examplePaddingX = 16;
constexpr int examplePaddingY = 12;
// The bob: up and down by this much, once every period.
constexpr double bobHeight = 4;
constexpr double bobPeriod = 3.2;

NemiText* centredText(const DesignContext& design, const QString& text, NemiTextStyle style,
    std::optional<NemiFontWeight> weight, QWidget* parent)
{
    auto* out = new NemiText(design, text, style, weight, NemiPalette::ink, parent);
    out->setAlignment(Qt::AlignHCenter);
    return out;
}

// A text's rectangle in a column: as wide as it would be on one line, at
// most `widest`, centred; as tall as it wraps there.
QRect centredIn(const NemiText& text, int left, int width, int widest, int top)
{
    const int w = std::min({width, widest, text.sizeHint().width()});
    return {left + (width - w) / 2, top, w, text.heightForWidth(w)};
}

} // namespace

QString NemiEmptyState::quoted(const QString& example)
{
    return QChar(0x201C) + example + QChar(0x201D);
}

NemiEmptyState::NemiEmptyState(const DesignContext& design, Content content, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , content_(std::move(content))
    , timeline_(new IndicatorTimeline(design, *this))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    if (content_.title) {
        title_ = centredText(design, *content_.title, NemiTextStyle::title, std::nullopt, this);
        title_->setHeading(true);
    }
    // Made in reading order, which is the order screen readers go through.
    message_ = centredText(design, content_.message, NemiTextStyle::body, std::nullopt, this);
    if (content_.example) {
        example_ = centredText(design, quoted(*content_.example), NemiTextStyle::callout, NemiFontWeight::semibold, this);
    }
    if (content_.actionTitle && content_.action) {
        button_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::regular}, this);
        button_->setText(*content_.actionTitle);
        connect(button_, &QAbstractButton::clicked, this, [this] { content_.action(); });
    }
    timeline_->setRunning(content_.floats);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

NemiEmptyState::Placement NemiEmptyState::placeFor(int width) const
{
    Placement out;
    const int left = padding;
    const int column = std::max(1, width - 2 * padding);
    int y = padding;
    const double side = content_.markSize;
    out.markRoom = QRectF(left + (column - side) / 2, y, side, side);
    y += static_cast<int>(std::ceil(side));
    if (title_) {
        y += emptyStateSpacing;
        out.title = QRect(left, y, column, title_->heightForWidth(column));
        y += out.title.height();
    }
    y += emptyStateSpacing;
    out.message = centredIn(*message_, left, column, textWidth, y);
    y += out.message.height();
    if (example_) {
        y += emptyStateSpacing;
        const int inner = std::min(column, textWidth) - 2 * examplePaddingX;
        const QRect text = centredIn(*example_, left, column, inner, y + examplePaddingY);
        out.example = text;
        out.chip = QRectF(text).adjusted(-examplePaddingX, -examplePaddingY, examplePaddingX, examplePaddingY);
        y += static_cast<int>(std::ceil(out.chip.height()));
    }
    if (button_) {
        // The pill lines up by its frame; the widget's room for its glow
        // lies around that.
        y += emptyStateSpacing;
        const QSize frame = button_->frameSizeHint();
        out.button = QRect(left + (column - frame.width()) / 2, y, frame.width(), frame.height())
                         .marginsAdded(button_->overdrawMargins());
        y += frame.height();
    }
    out.height = y + padding;
    return out;
}

QSize NemiEmptyState::sizeHint() const
{
    int widest = static_cast<int>(std::ceil(content_.markSize));
    widest = std::max(widest, std::min(textWidth, message_->sizeHint().width()));
    if (title_) {
        widest = std::max(widest, title_->sizeHint().width());
    }
    if (example_) {
        widest = std::max(widest, std::min(textWidth, example_->sizeHint().width() + 2 * examplePaddingX));
    }
    if (button_) {
        widest = std::max(widest, button_->frameSizeHint().width());
    }
    const int width = widest + 2 * padding;
    return {width, heightForWidth(width)};
}

QSize NemiEmptyState::minimumSizeHint() const
{
    const int width = static_cast<int>(std::ceil(content_.markSize)) + 2 * padding;
    return {width, heightForWidth(width)};
}

int NemiEmptyState::heightForWidth(int width) const
{
    return placeFor(width).height;
}

void NemiEmptyState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placed_ = placeFor(width());
    if (title_) {
        title_->setGeometry(placed_.title);
    }
    message_->setGeometry(placed_.message);
    if (example_) {
        example_->setGeometry(placed_.example);
    }
    if (button_) {
        button_->setGeometry(placed_.button);
    }
}

bool NemiEmptyState::isBobbing() const
{
    return content_.floats && timeline_->isMoving();
}

QRectF NemiEmptyState::markRect() const
{
    double lift = 0;
    if (content_.floats) {
        if (const auto t = timeline_->time()) {
            lift = bobHeight * std::sin(2 * std::numbers::pi * *t / bobPeriod);
        }
    }
    return placed_.markRoom.translated(0, lift);
}

QRectF NemiEmptyState::exampleChipRect() const
{
    return placed_.chip;
}

void NemiEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(markRect().topLeft(), design_.marks().image(content_.expression, content_.markSize, dpr));
    if (example_) {
        const ColorScheme scheme = design_.scheme();
        paintSurface(painter, placed_.chip, NemiPillShape{exampleRadius, 0},
            paletteSurface(NemiPalette::bgSunken, scheme, design_.accessibility().increasesContrast()), scheme,
            design_.surfaces());
    }
}

} // namespace nemi

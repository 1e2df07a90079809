#include "gallery/Stage.h"

#include "gallery/Gallery.h"
#include "core/design/NemiTextStyle.h"
#include "ui/design/Appearance.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiColors.h"
#include "ui/design/StyledText.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace nemi::gallery {

SchemeScope::SchemeScope(const DesignContext& design, ColorScheme scheme)
    : appearance_(design.appearance())
    , before_(appearance_.override())
{
    appearance_.setOverride(scheme);
}

SchemeScope::~SchemeScope()
{
    appearance_.setOverride(before_);
}

Stage::Stage(ColorScheme scheme, NemiGlassMode mode)
    : background_(backdrop(scheme))
{
    setGlassModeOverride(*this, mode);
    setAttribute(Qt::WA_DontShowOnScreen);
}

QImage Stage::picture()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background_);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage Stage::shoot(QWidget& control, QWidget* focus)
{
    control.move(0, 0);
    resize(control.size());
    // Shown (off screen), as some controls lay out only when seen.
    show();
    if (focus) {
        QApplication::setActiveWindow(this);
        // As the Tab key moves it, which is when rings show.
        setAttribute(Qt::WA_KeyboardFocusChange);
        focus->setFocus(Qt::TabFocusReason);
    }
    // Layouts asked for on the way (scroll bars that come and go) settle first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image = picture();
    hide();
    return image;
}

namespace {

constexpr int captionHeight = 18;
constexpr int gap = 16;

void caption(QPainter& painter, const QRectF& box, const QString& text, ColorScheme scheme)
{
    StyledText(text, typeSetting(NemiTextStyle::caption, std::nullopt, 1.0))
        .draw(painter, box, toQColor(NemiPalette::inkSecondary, scheme), Qt::AlignLeft, false);
}

} // namespace

Sheet::Sheet(ColorScheme scheme, int width)
    : scheme_(scheme)
    , width_(width)
{
}

void Sheet::heading(const QString& text)
{
    items_.push_back({text, QImage(), QPoint(8, y_ + 6)});
    y_ += 30;
}

void Sheet::row(const QString& label, const std::vector<std::pair<QString, QImage>>& cells)
{
    int tallest = 0;
    for (const auto& cell : cells) {
        tallest = std::max(tallest, cell.second.height());
    }
    items_.push_back({label, QImage(), QPoint(8, y_ + captionHeight + tallest / 2 - captionHeight / 2)});
    int x = rowLabelWidth;
    for (const auto& [text, image] : cells) {
        items_.push_back({text, QImage(), QPoint(x, y_)});
        items_.push_back({QString(), image, QPoint(x, y_ + captionHeight + (tallest - image.height()) / 2)});
        x += std::max(image.width(), 90) + gap;
    }
    y_ += captionHeight + tallest + gap;
}

QImage Sheet::finish() const
{
    QImage image(QSize(width_, y_ + 8), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop(scheme_));
    QPainter painter(&image);
    for (const Item& item : items_) {
        if (!item.image.isNull()) {
            painter.drawImage(item.at, item.image);
        } else {
            caption(painter, QRectF(item.at, QSizeF(width_ - item.at.x() - 8, captionHeight)), item.text, scheme_);
        }
    }
    return image;
}

} // namespace nemi::gallery

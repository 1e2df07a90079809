#include "app/menubar/MenuBarGlyph.h"

#include "core/design/NemiPalette.h"
#include "core/design/NemiSVGPath.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMarkRenderer.h"
#include "ui/design/SymbolCatalog.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>

namespace nemi {

namespace {

// The glyph fills 18 of every 22 pixels; the dot is 7 pixels wide, 5.5
// right of and below the centre.
constexpr double glyphShare = 18.0 / 22.0;
constexpr double dotShare = 7.0 / 22.0;
constexpr double dotOffsetShare = 5.5 / 22.0;
// The dark rim around the light glyph, in pixels at 22.
constexpr double rimShare = 1.8 / 22.0;

constexpr std::array<int, 6> iconSides = {16, 22, 24, 32, 48, 64};

// Fixed, whatever the scheme: the panel's colour is unknown, and light on a
// dark rim reads on both.
QColor glyphFill()
{
    return toQColor(NemiPalette::bgElevated, ColorScheme::light);
}

QColor glyphRim()
{
    return toQColor(NemiPalette::ink, ColorScheme::light);
}

} // namespace

// A round head with pointed ears, then its eyes and nose.
const QStringView MenuBarGlyph::ownGlyph
    = u"M 50 30 C 58 30 65 31 71 34 L 84 14 C 86 11 89 12 89 16 L 91 44 C 96 52 97 60 95 68 "
      u"C 91 84 73 92 50 92 C 27 92 9 84 5 68 C 3 60 4 52 9 44 L 11 16 C 11 12 14 11 16 14 L 29 34 "
      u"C 35 31 42 30 50 30 Z "
      u"M 41 60 C 41 65 38 69 34 69 C 30 69 27 65 27 60 C 27 55 30 51 34 51 C 38 51 41 55 41 60 Z "
      u"M 73 60 C 73 65 70 69 66 69 C 62 69 59 65 59 60 C 59 55 62 51 66 51 C 70 51 73 55 73 60 Z "
      u"M 43 72 L 57 72 L 50 80 Z";

MenuBarGlyph::MenuBarGlyph(QStringView pathData)
{
    const auto parsed = NemiSVGPath::parse(pathData);
    if (!parsed || parsed->empty()) {
        return;
    }
    // The first shape is the head; the shapes after it are its features.
    const auto features = std::find_if(parsed->begin() + 1, parsed->end(),
        [](const NemiPathElement& e) { return e.kind == NemiPathElement::Kind::move; });
    own_ = Shapes{NemiMarkRenderer::painterPath(NemiPathData(parsed->begin(), features)),
        NemiMarkRenderer::painterPath(NemiPathData(features, parsed->end()))};
}

const QImage& MenuBarGlyph::tilted(double angle, int side)
{
    const auto key = std::pair(angle, side);
    if (const auto found = tilted_.find(key); found != tilted_.end()) {
        return found->second;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    painter.translate(centre);
    painter.rotate(angle);
    painter.translate(-centre);
    const double box = side * glyphShare;
    const double rim = side * rimShare;
    if (own_) {
        // The head's own bounds, rim and all, fitted into the glyph's box.
        const QRectF bounds = own_->head.boundingRect();
        const double scale = (box - rim) / std::max(bounds.width(), bounds.height());
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        painter.strokePath(own_->head, QPen(glyphRim(), 2 * rim / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(own_->head, glyphFill());
        painter.fillPath(own_->features, glyphRim());
    } else {
        // The dark symbol in a light halo, a rim's width all round.
        const QRectF glyph = QRectF(centre.x() - box / 2, centre.y() - box / 2, box, box).adjusted(rim, rim, -rim, -rim);
        for (int step = 0; step < 8; ++step) {
            const QPointF offset = QTransform().rotate(45.0 * step).map(QPointF(rim, 0));
            SymbolCatalog::paint(painter, u"cat.fill", glyph.translated(offset), glyphFill());
        }
        SymbolCatalog::paint(painter, u"cat.fill", glyph, glyphRim());
    }
    return tilted_.emplace(key, std::move(image)).first->second;
}

QImage MenuBarGlyph::image(const Look& look, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.dimmed ? 0.5 : 1.0);
    painter.drawImage(QPointF(), tilted(look.angle, side));
    if (look.dot) {
        const double diameter = side * dotShare;
        const QPointF centre(side / 2.0 + side * dotOffsetShare, side / 2.0 + side * dotOffsetShare);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(NemiPalette::brandFill, look.scheme));
        painter.drawEllipse(centre, diameter / 2, diameter / 2);
    }
    return image;
}

const QIcon& MenuBarGlyph::icon(const Look& look)
{
    if (const auto found = icons_.find(look); found != icons_.end()) {
        return found->second;
    }
    QIcon icon;
    for (const int side : iconSides) {
        icon.addPixmap(QPixmap::fromImage(image(look, side)));
    }
    return icons_.emplace(look, std::move(icon)).first->second;
}

} // namespace nemi

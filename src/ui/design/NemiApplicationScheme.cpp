#include "ui/design/NemiApplicationScheme.h"

#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QApplication>
#include <QToolTip>

namespace nemi {

NemiApplicationScheme::NemiApplicationScheme(const DesignContext& design, QObject* parent)
    : QObject(parent)
    , design_(design)
{
    connect(&design_.appearance(), &Appearance::changed, this, &NemiApplicationScheme::apply);
    apply();
}

QPalette NemiApplicationScheme::palette(ColorScheme scheme)
{
    const auto colour = [scheme](NemiPalette name) { return toQColor(name, scheme); };
    const QColor paper = colour(NemiPalette::bgElevated);
    const QColor ink = colour(NemiPalette::ink);
    const QColor muted = colour(NemiPalette::inkSecondary);
    // The hairline is see-through; over paper it is this.
    QColor hairline = colour(NemiPalette::hairline);
    const double seen = hairline.alphaF();
    hairline.setAlphaF(1);
    const QColor line = mixColors(paper, hairline, seen);
    QPalette palette(ink, paper);
    palette.setColor(QPalette::Window, paper);
    palette.setColor(QPalette::Base, paper);
    palette.setColor(QPalette::AlternateBase, colour(NemiPalette::bgSunken));
    palette.setColor(QPalette::Button, colour(NemiPalette::bgSunken));
    palette.setColor(QPalette::ToolTipBase, paper);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        palette.setColor(QPalette::Active, role, ink);
        palette.setColor(QPalette::Inactive, role, ink);
        palette.setColor(QPalette::Disabled, role, muted);
    }
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::BrightText, colour(NemiPalette::onBrandFill));
    palette.setColor(QPalette::Highlight, colour(NemiPalette::brandFill));
    palette.setColor(QPalette::HighlightedText, colour(NemiPalette::onBrandFill));
    palette.setColor(QPalette::Link, colour(NemiPalette::brandText));
    palette.setColor(QPalette::LinkVisited, colour(NemiPalette::brandText));
    // The toolkit's bevels and separators: the design's hairline over paper.
    palette.setColor(QPalette::Light, paper.lighter(110));
    palette.setColor(QPalette::Midlight, mixColors(paper, line, 0.5));
    palette.setColor(QPalette::Mid, line);
    palette.setColor(QPalette::Dark, mixColors(line, ink, 0.3));
    palette.setColor(QPalette::Shadow, mixColors(line, ink, 0.6));
    return palette;
}

void NemiApplicationScheme::apply()
{
    const QPalette scheme = palette(design_.scheme());
    QApplication::setPalette(scheme);
    QToolTip::setPalette(scheme);
}

} // namespace nemi

#pragma once

#include "core/design/ColorScheme.h"

#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QStringView>

#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace nemi {

// The tray icon: a cat's head, light with a dark rim so that it reads on
// any panel. Trays neither tint nor dim what they show, so the icon carries
// all of it in its pixels: the tilt of the wiggle, the dimming of a paused
// cat and the sign-in dot.
class MenuBarGlyph {
public:
    // One wiggle step after another, in degrees.
    static constexpr std::array<double, 5> wiggleAngles = {0, 8, 0, -8, 0};
    // The app's own glyph, as path data in the mark's subset: the head
    // first, drawn light in a dark rim, then its features, drawn dark.
    static const QStringView ownGlyph;

    struct Look {
        double angle = 0;
        // The cat is paused: the whole icon at half opacity.
        bool dimmed = false;
        // Signed out: a dot of the brand colour below and right of the centre.
        bool dot = false;
        ColorScheme scheme = ColorScheme::light;

        auto operator<=>(const Look&) const = default;
    };

    // Draws the glyph from the path data, or, when it does not parse or is
    // empty, the catalog's "cat.fill".
    explicit MenuBarGlyph(QStringView pathData = ownGlyph);

    bool drawsOwnGlyph() const { return own_.has_value(); }

    // The icon at every size a tray asks for, made once per look.
    const QIcon& icon(const Look& look);
    // One picture of side × side pixels.
    QImage image(const Look& look, int side);

private:
    // The glyph alone, tilted; made once per angle and size.
    const QImage& tilted(double angle, int side);

    struct Shapes {
        QPainterPath head;
        QPainterPath features;
    };
    std::optional<Shapes> own_;
    std::map<std::pair<double, int>, QImage> tilted_;
    std::map<Look, QIcon> icons_;
};

} // namespace nemi

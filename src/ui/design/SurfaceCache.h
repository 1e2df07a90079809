#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "platform/Timers.h"

#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <tuple>

namespace nemi {

// Finished pictures of surfaces, shadow and all. QPainter cannot blur, so a
// shadow is blurred once per outline; and a surface of translucent layers
// is painted once per size and look, then drawn as one picture, since
// stacking its layers is the same picture every time. A long outline's
// shadow is not blurred whole: between its corners every line of it is the
// same, so it is blurred at a short length of the same corners and the
// middle line repeated (nine slices), and a bubble that grows by a line of
// text costs a copy, not a blur.
//
// A window's pictures are megabytes (a card's surface alone is one or two)
// and of no use once it is gone: given timers, the cache lets every picture
// go once none was asked for during idleTime, and the heap gives the pages
// back. The program then holds no more at rest than before it showed them.
class SurfaceCache {
public:
    static constexpr std::chrono::seconds idleTime{30};

    // Without timers the pictures are kept, up to the capacity of each kind.
    explicit SurfaceCache(Timers* timers = nullptr);
    ~SurfaceCache();
    SurfaceCache(const SurfaceCache&) = delete;
    SurfaceCache& operator=(const SurfaceCache&) = delete;

    struct Picture {
        QImage image;
        // Where the image's top-left corner goes, from the outline's top-left.
        QPointF offset;
    };

    // The surface of an outline of that size.
    const Picture& surface(QSizeF size, const NemiSurfaceShape& shape, const NemiSurfaceRecipe& recipe,
        ColorScheme scheme, double devicePixelRatio);

    // The shadow of the outline the shape gives a rectangle of that size, as
    // a surface draws it under itself.
    const Picture& shadow(QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double devicePixelRatio);
    // The same, blurred whole and not kept.
    static Picture blurredShadow(QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double devicePixelRatio);

    // A soft shadow on the ground: an ellipse of that size in one colour,
    // blurred with that radius, the ellipse's top-left at the offset.
    const Picture& groundShadow(QSizeF size, NemiRGBA color, double blurRadius, double devicePixelRatio);

    // How many shadows were blurred and surfaces painted so far.
    int blurs() const { return blurs_; }
    int paints() const { return paints_; }

    // How far a shadow visibly reaches beyond its outline on each side.
    static QMarginsF reach(const NemiElevationSpec& spec);

    // Blurs an 8-bit alpha image in place with a Gaussian of that deviation,
    // in pixels (three box blurs).
    static void blurAlpha(QImage& alpha, double sigma);

private:
    template <typename Key>
    class Pictures {
    public:
        const Picture* find(const Key& key);
        const Picture& keep(const Key& key, Picture picture);
        void clear() { entries_.clear(); }

    private:
        // Enough for every surface on screen; past it the least used go.
        static constexpr std::size_t capacity = 128;
        std::map<Key, std::pair<Picture, unsigned long>> entries_;
        unsigned long uses_ = 0;
    };

    // Sizes and radii in quarter device pixels, the outline's corners (a
    // pill's radius, or a bubble's tail), and the colour as 8-bit RGBA.
    using ShadowKey = std::tuple<int, int, int, int, int, int, unsigned, int>;


    // A blurred alpha mask in one colour.
    static QImage tinted(const QImage& alpha, const QColor& color);
    // A picture was asked for: the idle wait runs from now.
    void noteUse();
    void letGoIfIdle();

    Pictures<ShadowKey> shadows_;
    Pictures<ShadowKey> groundShadows_;
    Pictures<QString> surfaces_;
    int blurs_ = 0;
    int paints_ = 0;
    Timers* timers_;
    std::chrono::steady_clock::time_point lastUse_;
    // At most one wait at a time, however many pictures are asked for.
    std::optional<Timers::Token> letGo_;
};

} // namespace nemi

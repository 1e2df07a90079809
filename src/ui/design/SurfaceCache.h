#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "platform/Timers.h"

#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>

class QPainter;

namespace nemi {

// Finished pictures of surfaces, shadow and all. QPainter cannot blur, so a
// shadow is blurred once per outline; and a surface of translucent layers
// is painted once per size and look, then drawn as one picture, since
// stacking its layers is the same picture every time. A long outline's
// shadow is not blurred whole: between its corners every line of it is the
// same, so only a short length of the same corners is blurred and kept, and
// it is drawn in nine slices with its middle line and column repeated; a
// bubble that grows by a line of text costs no blur and no picture.
//
// Pictures are megabytes, and a growing surface asks for a new size at
// every step, so what the cache holds is bounded by bytes: a surface whose
// picture would be larger than largestKept is painted straight each time
// (only what its paint exposes is drawn, so a tall bubble costs no more
// than its visible part), and past budgetBytes the least recently drawn
// pictures go. Given timers, a picture not drawn for idleTime goes too,
// whatever else keeps being drawn, and the heap gives the pages back: a
// window left open holds no more than what it still shows.
class SurfaceCache {
public:
    static constexpr std::chrono::seconds idleTime{30};
    static constexpr std::size_t budgetBytes = 16u << 20;
    static constexpr std::size_t largestKept = 2u << 20;

    // Without timers the pictures are kept until the budget needs their room.
    explicit SurfaceCache(Timers* timers = nullptr);
    ~SurfaceCache();
    SurfaceCache(const SurfaceCache&) = delete;
    SurfaceCache& operator=(const SurfaceCache&) = delete;

    struct Picture {
        QImage image;
        // Where the image's top-left corner goes, from the outline's top-left.
        QPointF offset;
    };

    // Draws the surface of that outline, its shadow under it.
    void paint(QPainter& painter, const QRectF& rect, const NemiSurfaceShape& shape,
        const NemiSurfaceRecipe& recipe, ColorScheme scheme);

    // Draws the shadow of the outline the shape gives that rectangle, as a
    // surface casts it.
    void paintShadow(QPainter& painter, const QRectF& outline, const NemiSurfaceShape& shape, const NemiElevationSpec& spec);
    // The same picture, blurred whole and not kept.
    static Picture blurredShadow(QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double devicePixelRatio);

    // A soft shadow on the ground: an ellipse of that size in one colour,
    // blurred with that radius, the ellipse's top-left at the offset.
    const Picture& groundShadow(QSizeF size, NemiRGBA color, double blurRadius, double devicePixelRatio);

    // How many shadows were blurred and surfaces painted so far (straight or
    // into a picture).
    int blurs() const { return blurs_; }
    int paints() const { return paints_; }
    // The bytes of the pictures held now.
    std::size_t bytes() const { return bytes_; }

    // How far a shadow visibly reaches beyond its outline on each side.
    static QMarginsF reach(const NemiElevationSpec& spec);

    // Blurs an 8-bit alpha image in place with a Gaussian of that deviation,
    // in pixels (three box blurs).
    static void blurAlpha(QImage& alpha, double sigma);

private:
    struct Kept {
        Picture picture;
        std::size_t bytes = 0;
        // When it was last drawn, on the timers' clock, and in which order.
        std::chrono::steady_clock::time_point drawn;
        unsigned long order = 0;
    };

    // A held picture, marked as drawn now; null when there is none.
    const Picture* find(const QString& key);
    // Holds the picture, making room within the budget first.
    const Picture& keep(const QString& key, Picture picture);
    std::chrono::steady_clock::time_point now() const;
    // Lets go what was not drawn for idleTime, and waits for the next.
    void letGoIdle();
    void waitForIdle(std::chrono::steady_clock::duration after);

    // The picture of the shadow's short outline and how far its middle
    // stretches, in device pixels, to the whole outline.
    struct Slices {
        const Picture* part = nullptr;
        int middle = 0;
        int centre = 0;
        int addedRows = 0;
        int addedColumns = 0;
    };
    Slices shadowSlices(QSizeF size, const NemiSurfaceShape& shape, const NemiElevationSpec& spec, double dpr,
        std::optional<Picture>& unkept);
    // Paints the layers of the surface in that rectangle.
    void paintLayers(QPainter& painter, const QRectF& rect, const NemiSurfaceShape& shape,
        const NemiSurfaceRecipe& recipe, ColorScheme scheme);

    // A blurred alpha mask in one colour.
    static QImage tinted(const QImage& alpha, const QColor& color);

    std::map<QString, Kept> pictures_;
    std::size_t bytes_ = 0;
    unsigned long order_ = 0;
    int blurs_ = 0;
    int paints_ = 0;
    Timers* timers_;
    // At most one wait at a time, however many pictures are held.
    std::optional<Timers::Token> letGo_;
};

} // namespace nemi
